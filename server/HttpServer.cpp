#include "server/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_set>
#include <vector>

#include "server/CloudBackend.h"
#include "server/JsonLog.h"
#include "server/RefusalLog.h"

namespace plimsy::cloud {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr size_t kMaxDrainBytes = 1 << 20;

struct Connection {
    int fd = -1;
    std::string in;
    std::string out;
    bool registered = false;  // known to epoll
    bool draining = false;    // answered and half-closed; input is read and dropped
    bool refused = false;     // turned away at accept (503)
    bool requestStarted = false;
    bool sentContinue = false;
    Clock::time_point deadline;
    int served = 0;
    size_t drained = 0;
    size_t accounted = 0;  // bytes of `in` counted in the server's buffered total
    std::string remoteIp;
    std::string addressKey;  // empty: not counted per address (a refused connection)
    int remotePort = 0;
    std::string localIp;
    int localPort = 0;
};

void Describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    ip = text;
}

// Connections are counted per client; an IPv6 client by its /64, the block one subscriber holds.
std::string AddressKey(const sockaddr_storage& address, const std::string& ip) {
    if (address.ss_family != AF_INET6) return ip;
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) return ip.substr(ip.rfind(':') + 1);
    char text[INET6_ADDRSTRLEN] = "";
    in6_addr prefix = v6.sin6_addr;
    std::memset(prefix.s6_addr + 8, 0, 8);
    inet_ntop(AF_INET6, &prefix, text, sizeof text);
    return std::string(text) + "/64";
}

// A request already received in full, handed to the HTTP library's parser as a stream. The
// answer is collected and sent in one piece afterwards.
class BufferedStream final : public httplib::Stream {
public:
    BufferedStream(Connection& connection, std::string_view request) : c_(connection), request_(request) {}

    bool is_readable() const override { return position_ < request_.size(); }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, request_.size() - position_);
        std::memcpy(ptr, request_.data() + position_, n);
        position_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        c_.out.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = c_.remoteIp;
        port = c_.remotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = c_.localIp;
        port = c_.localPort;
    }
    socket_t socket() const override { return c_.fd; }

private:
    Connection& c_;
    std::string_view request_;
    size_t position_ = 0;
};

// The HTTP library's server used for parsing, routing and writing answers; accepted sockets
// are handed to our connection handling instead of a blocking per-connection loop.
class FrontServer final : public httplib::Server {
public:
    std::function<void(int)> adopt;

    bool Process(httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
        return process_request(stream, closeConnection, connectionClosed, nullptr);
    }
    int ListeningSocket() const { return svr_sock_; }

private:
    bool process_and_close_socket(socket_t sock) override {
        adopt(sock);
        return true;
    }
};

std::string StatusLine(int status, const char* reason) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
}

std::string ErrorBody(const char* code, const char* reason) {
    return std::string("{\"error\":\"") + code + "\",\"message\":\"" + reason + "\"}";
}

std::string ErrorAnswer(int status, const char* reason, const char* code, const std::string& extraHeaders = {}) {
    const std::string body = ErrorBody(code, reason);
    return StatusLine(status, reason) + extraHeaders +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Every method some route of the API answers; the library parses no other (and the backend
// answers a known method on the wrong route itself).
constexpr const char* kApiMethods = "GET, HEAD, POST, PUT, DELETE";
bool LibraryRoutes(std::string_view method) {
    for (std::string_view known : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"})
        if (method == known) return true;
    return false;
}

// Set by the library's error handler on the worker thread that is processing a request: the
// library refused it itself (it could not parse or route it), so the connection is closed.
thread_local bool libraryRefused = false;

const char* ErrorCode(int status) {
    switch (status) {
        case 408: return "request-timeout";
        case 411: return "length-required";
        case 413: return "payload-too-large";
        case 414: return "uri-too-long";
        case 404: return "not-found";
        case 405: return "method-not-allowed";
        case 417: return "expectation-failed";
        case 431: return "header-fields-too-large";
        case 503: return "unavailable";
        default: return "invalid-argument";
    }
}

}  // namespace

struct HttpServer::Impl {
    CloudBackend& backend;
    HttpOptions options;
    FrontServer server;
    std::thread acceptThread;

    int epollFd = -1;
    int wakeFd = -1;
    std::thread epollThread;
    std::vector<std::thread> workers;

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Connection*> queue;
    std::unordered_set<Connection*> parked;
    bool workersExit = false;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::atomic<size_t> buffered{0};
    bool started = false;
    bool stopped = false;

    RefusalLog refusals;

    Impl(CloudBackend& b, HttpOptions o) : backend(b), options(std::move(o)), refusals(options.refusalLogInterval) {}

    Clock::time_point LogTime() const { return options.clock ? options.clock() : Clock::now(); }

    void NoteRefusal(const std::string& remote, int status) { refusals.Note(remote, status, LogTime()); }

    Clock::duration Ms(int ms) const { return std::chrono::milliseconds(ms); }

    std::mutex addressMutex;
    std::unordered_map<std::string, int> perAddress;
    // Refused connections that still wait to read the client's last bytes (see Refuse).
    std::atomic<int> refusedLingering{0};
    static constexpr int kMaxRefusedLingering = 1024;

    void Adopt(int fd) {
        const int flags = fcntl(fd, F_GETFL, 0);
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto* c = new Connection;
        c->fd = fd;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            Describe(address, c->remoteIp, c->remotePort);
        const std::string key = AddressKey(address, c->remoteIp);
        length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            Describe(address, c->localIp, c->localPort);

        if (stopping) {
            Refuse(c);
            return;
        }
        {
            std::lock_guard lock(addressMutex);
            int& held = perAddress[key];
            if (held >= options.maxConnectionsPerAddress) {
                if (held == 0) perAddress.erase(key);
                c->addressKey.clear();
            } else {
                ++held;
                c->addressKey = key;
            }
        }
        if (c->addressKey.empty()) {
            Refuse(c);
            return;
        }
        if (connections.load() >= options.maxConnections && !ShedIdle()) {
            Forget(c);
            Refuse(c);
            return;
        }
        ++connections;
        Park(c, Clock::now() + Ms(options.idleTimeoutMs));
    }

    // Closes the connection that has waited longest for its next request, to make room for a
    // new one. false when every connection is busy with a request. A connection whose next
    // request has arrived but is not read yet is busy too.
    bool ShedIdle() {
        Connection* victim = nullptr;
        {
            std::lock_guard lock(mutex);
            std::unordered_set<Connection*> arriving;
            for (int attempt = 0; attempt < 8 && victim == nullptr; ++attempt) {
                Connection* oldest = nullptr;
                for (Connection* c : parked) {
                    if (c->requestStarted || c->draining || !c->in.empty() || arriving.count(c)) continue;
                    if (oldest == nullptr || c->deadline < oldest->deadline) oldest = c;
                }
                if (oldest == nullptr) return false;
                char byte;
                if (::recv(oldest->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0) arriving.insert(oldest);
                else victim = oldest;
            }
            if (victim == nullptr) return false;
            parked.erase(victim);
            epoll_ctl(epollFd, EPOLL_CTL_DEL, victim->fd, nullptr);
        }
        Close(victim);
        return true;
    }

    void Forget(Connection* c) {
        if (c->addressKey.empty()) return;
        std::lock_guard lock(addressMutex);
        const auto it = perAddress.find(c->addressKey);
        if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
        c->addressKey.clear();
    }

    // A 503 the client can read: the answer is sent, the sending side shut, and what the
    // client already sent is read and dropped for a moment, since closing with unread bytes
    // would reset the connection and destroy the answer on its way.
    void Refuse(Connection* c) {
        const std::string answer = ErrorAnswer(503, "Service Unavailable", "unavailable", "Retry-After: 1\r\n");
        (void)::send(c->fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        NoteRefusal(c->remoteIp, 503);
        if (stopping || refusedLingering.load() >= kMaxRefusedLingering) {
            ::close(c->fd);
            delete c;
            return;
        }
        ++refusedLingering;
        c->refused = true;
        ::shutdown(c->fd, SHUT_WR);
        c->draining = true;
        Park(c, Clock::now() + kLingerTime);
    }

    void Park(Connection* c, Clock::time_point deadline) {
        std::unique_lock lock(mutex);
        if (stopping && !c->draining) {
            lock.unlock();
            Close(c);
            return;
        }
        c->deadline = deadline;
        parked.insert(c);
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        event.data.ptr = c;
        if (epoll_ctl(epollFd, c->registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c->fd, &event) != 0) {
            parked.erase(c);
            lock.unlock();
            Close(c);
            return;
        }
        c->registered = true;
    }

    // Keeps the server-wide count of buffered request bytes in step with c->in.
    void Account(Connection* c) {
        const size_t now = c->in.size();
        if (now >= c->accounted) buffered += now - c->accounted;
        else buffered -= c->accounted - now;
        c->accounted = now;
    }

    void Close(Connection* c) {
        c->in.clear();
        Account(c);
        Forget(c);
        if (c->refused) --refusedLingering;
        else --connections;
        ::close(c->fd);
        delete c;
    }

    void Enqueue(Connection* c) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(c);
        }
        ready.notify_one();
    }

    // Reads what the socket holds now. false on a socket error; eof when the peer finished sending.
    bool ReadAvailable(Connection* c, bool& eof) {
        const size_t cap = options.limits.maxHeadBytes + options.limits.maxBodyBytes + 64 * 1024;
        char buffer[64 * 1024];
        while (c->in.size() < cap) {
            const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c->in.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n == 0) {
                eof = true;
                return true;
            }
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        return true;
    }

    bool Flush(Connection* c) {
        const auto deadline = Clock::now() + Ms(options.writeTimeoutMs);
        size_t sent = 0;
        while (sent < c->out.size()) {
            const ssize_t n = ::send(c->fd, c->out.data() + sent, c->out.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0) return false;
                pollfd p{c->fd, POLLOUT, 0};
                if (::poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
                continue;
            }
            return false;
        }
        c->out.clear();
        return true;
    }

    // Half-closes after the last answer and reads until the client closes too, so the answer is
    // not destroyed by a reset while the client is still sending (a refused upload, say).
    void LingeringClose(Connection* c) {
        ::shutdown(c->fd, SHUT_WR);
        c->draining = true;
        c->in.clear();
        c->in.shrink_to_fit();
        Account(c);
        Park(c, Clock::now() + kLingerTime);
    }

    void Reject(Connection* c, int status, const char* reason, const std::string& extraHeaders = {}) {
        c->out = ErrorAnswer(status, reason, ErrorCode(status), extraHeaders);
        // Counted for the summary; a line each only at debug level.
        NoteRefusal(c->remoteIp, status);
        JsonLog::Entry(JsonLog::Level::Debug, "request-refused").Add("status", status).Add("remote", c->remoteIp);
        if (!Flush(c)) {
            Close(c);
            return;
        }
        LingeringClose(c);
    }

    void Drain(Connection* c) {
        char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c->drained += static_cast<size_t>(n);
                if (c->drained > kMaxDrainBytes) break;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                Park(c, c->deadline);
                return;
            }
            break;
        }
        Close(c);
    }

    void Serve(Connection* c) {
        if (c->draining) {
            Drain(c);
            return;
        }
        bool eof = false;
        if (!ReadAvailable(c, eof)) {
            Close(c);
            return;
        }
        for (;;) {
            // Blank lines between requests are allowed and ignored.
            size_t skip = 0;
            while (skip + 1 < c->in.size() && c->in[skip] == '\r' && c->in[skip + 1] == '\n') skip += 2;
            c->in.erase(0, skip);
            Account(c);
            if (c->in.empty()) {
                if (eof) Close(c);
                else Park(c, Clock::now() + Ms(options.idleTimeoutMs));
                return;
            }
            if (!c->requestStarted) {
                c->requestStarted = true;
                c->deadline = Clock::now() + Ms(options.requestTimeoutMs);
            }
            const RequestHead head = RequestHead::Scan(c->in, options.limits);
            if (head.state == RequestHead::State::Reject) {
                Reject(c, head.status, head.reason);
                return;
            }
            if (head.state == RequestHead::State::NeedMore) {
                if (eof) {
                    Close(c);
                    return;
                }
                if (buffered.load() > options.maxBufferedBytes) {
                    Reject(c, 503, "Service Unavailable");
                    return;
                }
                if (head.expectContinue && !c->sentContinue) {
                    c->sentContinue = true;
                    c->out = "HTTP/1.1 100 Continue\r\n\r\n";
                    if (!Flush(c)) {
                        Close(c);
                        return;
                    }
                }
                Park(c, c->deadline);
                return;
            }

            if (!LibraryRoutes(std::string_view(c->in).substr(0, c->in.find(' ')))) {
                Reject(c, 405, "Method Not Allowed", std::string("Allow: ") + kApiMethods + "\r\n");
                return;
            }
            size_t total = head.headBytes + head.bodyBytes;
            if (head.expectContinue) {
                // Answered here (or needless now that the body is in); the library must not answer again.
                c->in.erase(head.expectBegin, head.expectEnd - head.expectBegin);
                total -= head.expectEnd - head.expectBegin;
            }
            ++c->served;
            const bool closeAfter = eof || stopping || c->served >= options.maxRequestsPerConnection;
            bool closed = false;
            libraryRefused = false;
            {
                BufferedStream stream(*c, std::string_view(c->in).substr(0, total));
                server.Process(stream, closeAfter, closed);
            }
            closed = closed || libraryRefused;
            c->in.erase(0, total);
            Account(c);
            c->requestStarted = false;
            c->sentContinue = false;
            if (!Flush(c)) {
                Close(c);
                return;
            }
            if (closed || closeAfter) {
                LingeringClose(c);
                return;
            }
            if (!ReadAvailable(c, eof)) {
                Close(c);
                return;
            }
        }
    }

    void WorkerLoop() {
        for (;;) {
            Connection* c = nullptr;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return !queue.empty() || workersExit; });
                if (queue.empty()) return;
                c = queue.front();
                queue.pop_front();
            }
            Serve(c);
        }
    }

    void EpollLoop() {
        epoll_event events[256];
        for (;;) {
            const int n = epoll_wait(epollFd, events, 256, 250);
            std::vector<Connection*> wake;
            std::vector<Connection*> expired;
            {
                std::lock_guard lock(mutex);
                for (int i = 0; i < n; ++i) {
                    if (events[i].data.ptr == nullptr) {
                        uint64_t value;
                        (void)!::read(wakeFd, &value, sizeof value);
                        continue;
                    }
                    auto* c = static_cast<Connection*>(events[i].data.ptr);
                    if (parked.erase(c)) wake.push_back(c);
                }
                const auto now = Clock::now();
                for (Connection* c : parked)
                    if (stopping || c->deadline <= now) expired.push_back(c);
                for (Connection* c : expired) parked.erase(c);
            }
            for (Connection* c : expired) {
                if (c->requestStarted && !c->draining) {
                    const std::string answer = ErrorAnswer(408, "Request Timeout", "request-timeout");
                    (void)::send(c->fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                Close(c);
            }
            for (Connection* c : wake) Enqueue(c);
            refusals.Flush(LogTime());
            if (stopping) return;
        }
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        const auto arrived = Clock::now();
        CloudRequest request;
        request.method = req.method;
        request.path = req.path;
        for (const auto& [name, value] : req.params) request.query.emplace_back(name, value);
        request.authorization = req.get_header_value("Authorization");
        request.body = req.body;
        request.remoteAddress = req.remote_addr;
        const CloudResponse response = backend.Handle(request);
        res.status = response.status;
        for (const auto& [name, value] : response.headers) res.set_header(name, value);
        res.set_content(response.body, response.contentType);

        if (response.status == 429) {
            // A flood of these is what rate limiting is for; one line each would flood the log.
            NoteRefusal(request.remoteAddress, response.status);
            if (!JsonLog::Enabled(JsonLog::Level::Debug)) return;
        }
        const auto level = response.status >= 500   ? JsonLog::Level::Error
                           : response.status >= 400 ? JsonLog::Level::Info
                                                    : JsonLog::Level::Debug;
        if (JsonLog::Enabled(level)) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - arrived).count();
            JsonLog::Entry(level, "request")
                .Add("method", request.method)
                .Add("path", request.path)
                .Add("status", response.status)
                .Add("ms", ms)
                .Add("remote", request.remoteAddress);
        }
    }
};

HttpServer::HttpServer(CloudBackend& backend, HttpOptions options)
    : impl_(std::make_unique<Impl>(backend, std::move(options))) {}

HttpServer::~HttpServer() { Stop(); }

int HttpServer::Start() {
    Impl& s = *impl_;
    if (s.started) throw std::runtime_error("the server is already started");
    const httplib::Server::Handler handler = [&s](const httplib::Request& req, httplib::Response& res) {
        s.Handle(req, res);
    };
    // Any path, control bytes decoded from %0a and the like included: "." stops at a newline,
    // and a path no route matched would get the library's empty 404 instead of the backend's
    // 400 for a bad id.
    const std::string anyPath = R"([\s\S]*)";
    s.server.Get(anyPath, handler);
    s.server.Post(anyPath, handler);
    s.server.Put(anyPath, handler);
    s.server.Patch(anyPath, handler);
    s.server.Delete(anyPath, handler);
    s.server.Options(anyPath, handler);
    // The backend's own refusals always carry a JSON body; an empty one was made by the library.
    s.server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            libraryRefused = true;
            res.set_content(ErrorBody(ErrorCode(res.status), res.status == 404 ? "Not Found" : "Bad Request"),
                            "application/json");
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        }));
    s.server.set_payload_max_length(s.options.limits.maxBodyBytes);
    s.server.set_keep_alive_timeout(std::max(1, s.options.idleTimeoutMs / 1000));
    s.server.set_keep_alive_max_count(static_cast<size_t>(s.options.maxRequestsPerConnection));
    // SO_REUSEADDR only: the library's default would also let a second process share the port.
    s.server.set_socket_options([](socket_t sock) {
        int one = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    });
    // Accepting only hands sockets over, so one thread is plenty for it.
    s.server.new_task_queue = [] { return new httplib::ThreadPool(1); };
    s.server.adopt = [&s](int fd) { s.Adopt(fd); };

    int port = s.options.port;
    if (port == 0) {
        port = s.server.bind_to_any_port(s.options.bind);
        if (port <= 0) throw std::runtime_error("cannot bind " + s.options.bind);
    } else if (!s.server.bind_to_port(s.options.bind, port)) {
        throw std::runtime_error("cannot bind " + s.options.bind + ":" + std::to_string(port));
    }
    // The library listens with a tiny backlog; a larger one keeps bursts of connects from
    // being dropped and retried a second later.
    ::listen(s.server.ListeningSocket(), s.options.backlog);

    s.epollFd = epoll_create1(EPOLL_CLOEXEC);
    s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.epollFd < 0 || s.wakeFd < 0) throw std::runtime_error("epoll set-up failed");
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.ptr = nullptr;
    epoll_ctl(s.epollFd, EPOLL_CTL_ADD, s.wakeFd, &wake);

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int threads = s.options.threads > 0 ? s.options.threads : static_cast<int>(std::max(32u, cores * 4));
    for (int i = 0; i < threads; ++i) s.workers.emplace_back([&s] { s.WorkerLoop(); });
    s.epollThread = std::thread([&s] { s.EpollLoop(); });
    s.acceptThread = std::thread([&s] { s.server.listen_after_bind(); });
    s.started = true;
    // The library's stop() does nothing until its accept loop runs, so Start returns only then.
    for (int i = 0; i < 5000 && !s.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

void HttpServer::Stop() {
    Impl& s = *impl_;
    if (!s.started || s.stopped) return;
    s.stopped = true;
    s.stopping = true;
    s.server.stop();
    if (s.acceptThread.joinable()) s.acceptThread.join();
    const uint64_t one = 1;
    (void)!::write(s.wakeFd, &one, sizeof one);
    if (s.epollThread.joinable()) s.epollThread.join();
    {
        std::lock_guard lock(s.mutex);
        s.workersExit = true;
    }
    s.ready.notify_all();
    for (auto& worker : s.workers) worker.join();
    // Connections half-closed during the stop are still parked; nobody watches them now.
    for (Connection* c : s.parked) s.Close(c);
    s.parked.clear();
    ::close(s.epollFd);
    ::close(s.wakeFd);
    s.refusals.Flush(s.LogTime(), true);
}

}  // namespace plimsy::cloud
