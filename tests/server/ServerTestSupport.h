// Shared pieces of the backend's tests: a scratch folder, a raw HTTP/1.1 client (raw so the
// tests can also send what no well-behaved client would), and a test stack — a store, the
// backend and its HTTP server on a loopback port chosen by the system.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "server/BackendOptions.h"
#include "server/CloudBackend.h"
#include "server/CloudStore.h"
#include "server/HttpServer.h"
#include "server/PostgresStore.h"
#include "server/TokenSigner.h"

namespace plimsy::cloud::test {

inline constexpr const char* kTestKey = "test-only-token-key-0123456789abcdef0123456789";

inline std::string RandomLowercase(size_t length) {
    static std::mt19937_64 generator{std::random_device{}()};
    std::string out;
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<char>('a' + generator() % 26));
    return out;
}

class ScratchFolder {
public:
    ScratchFolder() {
        path_ = std::filesystem::temp_directory_path() / ("plimsy-cloud-test-" + RandomLowercase(12));
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The PostgreSQL server the tests may use, from PLIMSY_TEST_PG_URL (see start-postgres.sh).
inline std::string PostgresUrl() {
    const char* url = std::getenv("PLIMSY_TEST_PG_URL");
    return url ? url : "";
}

inline constexpr const char* kNoPostgres =
    "PLIMSY_TEST_PG_URL is not set, so the PostgreSQL store is not tested. Start a throwaway server with "
    "`eval \"$(tests/server/start-postgres.sh)\"` and run the tests again.";

struct HttpReply {
    int status = 0;                              // 0: the connection closed before any answer
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    nlohmann::json Json() const { return nlohmann::json::parse(body, nullptr, false); }
    std::string Header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

// One client connection. Reads give up after a generous bound so a broken server fails the
// test instead of hanging it; no test asserts on time.
class HttpConnection {
public:
    // source: the local address to connect from (any of 127.0.0.0/8 stands for another client).
    explicit HttpConnection(int port, const char* source = nullptr) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (source != nullptr) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            inet_pton(AF_INET, source, &local.sin_addr);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
                ::close(fd_);
                throw std::runtime_error(std::string("cannot bind to ") + source);
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            throw std::runtime_error("cannot connect to the test server");
        }
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~HttpConnection() { ::close(fd_); }
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // false when the server has closed the connection meanwhile.
    bool Send(std::string_view bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    void ShutdownWrite() { ::shutdown(fd_, SHUT_WR); }

    // One answer (skipping 100 Continue); status 0 when the connection ended first.
    HttpReply Read() {
        for (;;) {
            HttpReply reply = ReadAny();
            if (reply.status != 100) return reply;
        }
    }
    // The next answer, interim ones included.
    HttpReply ReadAny() { return ReadOne(); }

    // true when the server closed the connection (reads end of stream).
    bool ClosedByServer() {
        if (!buffer_.empty()) return false;
        char c;
        if (!WaitReadable()) return false;
        return ::recv(fd_, &c, 1, 0) <= 0;
    }

private:
    bool WaitReadable() {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 30000) > 0;
    }
    bool Fill() {
        if (!WaitReadable()) return false;
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }
    HttpReply ReadOne() {
        HttpReply reply;
        size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
            if (!Fill()) return reply;
        const std::string head = buffer_.substr(0, end + 2);
        buffer_.erase(0, end + 4);
        const size_t space = head.find(' ');
        reply.status = space == std::string::npos ? -1 : std::atoi(head.c_str() + space + 1);
        size_t lineStart = head.find("\r\n") + 2;
        while (lineStart < head.size()) {
            const size_t lineEnd = head.find("\r\n", lineStart);
            const std::string line = head.substr(lineStart, lineEnd - lineStart);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                size_t v = colon + 1;
                while (v < line.size() && line[v] == ' ') ++v;
                reply.headers[name] = line.substr(v);
            }
            lineStart = lineEnd + 2;
        }
        const size_t length = std::strtoull(reply.Header("content-length").c_str(), nullptr, 10);
        while (buffer_.size() < length)
            if (!Fill()) break;
        reply.body = buffer_.substr(0, std::min(length, buffer_.size()));
        buffer_.erase(0, reply.body.size());
        return reply;
    }

    int fd_ = -1;
    std::string buffer_;
};

inline std::string RequestText(const std::string& method, const std::string& target, const std::string& token,
                               const std::string& body, const std::string& extraHeaders = "") {
    std::string text = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!token.empty()) text += "Authorization: Bearer " + token + "\r\n";
    if (!body.empty() || method == "PUT" || method == "POST")
        text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    return text + extraHeaders + "\r\n" + body;
}

struct Session {
    std::string uid;
    std::string idToken;
    std::string refreshToken;
};

struct StackSettings {
    std::string storeKind = "sqlite";
    bool testIdentity = true;
    RateOptions rates{0, 0, 0, 0, 0, 0};  // off unless a test is about them
    DocumentLimits limits;
    HttpOptions http;  // the port is always chosen by the system
};

inline StackSettings OnStore(const std::string& kind) {
    StackSettings settings;
    settings.storeKind = kind;
    return settings;
}

// A store, the backend and the HTTP server on 127.0.0.1 and a free port. With storeKind
// "postgresql" and no server configured, Available() is false and the test should skip.
class TestStack {
public:
    explicit TestStack(StackSettings settings = {}) : settings_(std::move(settings)) {
        StoreOptions store;
        if (settings_.storeKind == "postgresql") {
            store.databaseUrl = PostgresUrl();
            if (store.databaseUrl.empty()) return;
            schema_ = "plimsy_test_" + RandomLowercase(10);
            store.schema = schema_;
        } else {
            store.dataDir = (folder_.Path() / "data").string();
        }
        store_ = OpenStore(store);
        BackendOptions options;
        options.tokenKey = kTestKey;
        options.testIdentity = settings_.testIdentity;
        options.rates = settings_.rates;
        options.limits = settings_.limits;
        options.publicUrl = "https://plimsy.example";
        backend_ = std::make_unique<CloudBackend>(store_, options);
        HttpOptions http = settings_.http;
        http.port = 0;
        if (http.threads == 0) http.threads = 16;
        http.limits.maxBodyBytes = settings_.limits.maxBytes + 64 * 1024;
        server_ = std::make_unique<HttpServer>(*backend_, http);
        port_ = server_->Start();
    }
    ~TestStack() {
        server_.reset();
        backend_.reset();
        store_.reset();
        if (!schema_.empty()) PostgresStore::DropSchema(PostgresUrl(), schema_);
    }
    TestStack(const TestStack&) = delete;
    TestStack& operator=(const TestStack&) = delete;

    bool Available() const { return backend_ != nullptr; }
    int Port() const { return port_; }
    CloudBackend& Backend() { return *backend_; }
    CloudStore& Store() { return *store_; }
    HttpServer& Server() { return *server_; }

    HttpReply Call(const std::string& method, const std::string& target, const std::string& token = "",
                   const std::string& body = "") {
        HttpConnection connection(port_);
        connection.Send(RequestText(method, target, token, body));
        return connection.Read();
    }

    Session SignUp() {
        const HttpReply reply = Call("POST", "/v1/auth/signUp");
        EXPECT_EQ(reply.status, 200) << reply.body;
        const auto json = reply.Json();
        return {json.value("uid", ""), json.value("idToken", ""), json.value("refreshToken", "")};
    }

    // What the test identity service hands the game for this person.
    std::string ProviderToken(const std::string& provider, const std::string& email, const std::string& nonce = "") {
        nlohmann::json body = {{"email", email}, {"name", "Tester"}};
        if (!nonce.empty()) body["nonce"] = nonce;
        const HttpReply reply = Call("POST", "/v1/test-identity/" + provider + "/token", "", body.dump());
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.Json().value(provider == "facebook" ? "accessToken" : "idToken", "");
    }

    std::optional<std::string> Stored(const std::string& collection, const std::string& id) {
        std::optional<std::string> body;
        store_->Read([&](StoreTransaction& txn) { body = txn.GetDocument(collection, id); });
        return body;
    }
    std::optional<int64_t> Counter(const std::string& id) {
        std::optional<int64_t> value;
        store_->Read([&](StoreTransaction& txn) { value = txn.SumCounter(id); });
        return value;
    }
    void SetPack(int pack, int levels) {
        store_->Write([&](StoreTransaction& txn) { txn.SetPack(pack, levels); });
    }

    TokenSigner Signer() const { return TokenSigner(kTestKey, "plimsy-cloud", "plimsy"); }

private:
    StackSettings settings_;
    ScratchFolder folder_;
    std::string schema_;
    std::shared_ptr<CloudStore> store_;
    std::unique_ptr<CloudBackend> backend_;
    std::unique_ptr<HttpServer> server_;
    int port_ = 0;
};

inline int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A record as the game writes it, reduced to what the backend reads.
inline nlohmann::json Record(int version, int packId = 0, const nlohmann::json& completed = nlohmann::json::object(),
                             const nlohmann::json& friends = nlohmann::json::array()) {
    return {{"Version", version},
            {"GemWalletAmount", 120},
            {"ReferredFriends", friends},
            {"CoreGameState", {{"PackId", packId}, {"LevelId", 7}, {"CompletedLevels", completed}}}};
}

// CompletedLevels with `count` level ids under the pack key.
inline nlohmann::json Completed(int pack, int count) {
    nlohmann::json levels = nlohmann::json::array();
    for (int i = 0; i < count; ++i) levels.push_back(1000 + i);
    return {{std::to_string(pack), {{"levels", levels}}}};
}

}  // namespace plimsy::cloud::test
