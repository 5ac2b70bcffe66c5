// The HTTP/1.1 front of the backend. Connections are read without blocking and parked on epoll
// between requests, so idle or slow clients hold no worker thread; a request reaches the HTTP
// library's parser and the backend only once its head and body are complete and within the
// limits (413/414/431 are answered as soon as a limit is crossed). TCP_NODELAY on every
// connection; Stop finishes the requests in progress, closes idle connections and returns.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/RequestHead.h"

namespace plimsy::cloud {

class CloudBackend;

struct HttpOptions {
    std::string bind = "127.0.0.1";
    int port = 8080;  // 0: any free port (Start answers which)
    int threads = 0;  // request workers; 0: four per core, at least 8
    HeadLimits limits;
    int idleTimeoutMs = 30000;     // a keep-alive connection with no request
    int requestTimeoutMs = 15000;  // from a request's first byte to its last
    int writeTimeoutMs = 15000;
    // Past it, the connection idle longest is closed to make room; only when none is idle is a
    // new connection refused (503).
    int maxConnections = 10000;
    // One client address (an IPv6 client by its /64) holds no more, so that one address cannot
    // take every connection; past it, 503.
    int maxConnectionsPerAddress = 256;
    int maxRequestsPerConnection = 10000;
    // Request bytes held for all connections together; past it, requests are refused (503)
    // instead of letting many slow uploads take the memory.
    size_t maxBufferedBytes = size_t{256} << 20;
    int backlog = 1024;
    // How often refused requests are summed up in the log (see RefusalLog).
    std::chrono::steady_clock::duration refusalLogInterval = std::chrono::seconds(10);
    // The time the refusal summary goes by; tests set their own. Empty: the steady clock.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

class HttpServer {
public:
    HttpServer(CloudBackend& backend, HttpOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and starts serving; answers the port. Throws std::runtime_error when binding fails.
    int Start();
    // Graceful: no new connections, requests in progress are answered, then everything closes.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plimsy::cloud
