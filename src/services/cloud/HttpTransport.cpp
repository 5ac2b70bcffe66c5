#include "HttpTransport.h"

#include <httplib.h>

#include <stdexcept>

namespace plimsy {

struct HttpTransport::Impl {
    std::unique_ptr<httplib::Client> client;
    std::string prefix;
};

HttpTransport::HttpTransport(std::string baseUrl, int timeoutSeconds)
    : baseUrl_(std::move(baseUrl)), impl_(std::make_unique<Impl>()) {
    const bool http = baseUrl_.starts_with("http://");
    const bool https = baseUrl_.starts_with("https://");
    if (!http && !https) throw std::invalid_argument("the cloud URL must start with http:// or https://");
    const size_t hostStart = baseUrl_.find("://") + 3;
    const size_t pathStart = baseUrl_.find('/', hostStart);
    const std::string origin = baseUrl_.substr(0, pathStart);
    if (origin.size() <= hostStart) throw std::invalid_argument("the cloud URL has no host");
    if (pathStart != std::string::npos) {
        impl_->prefix = baseUrl_.substr(pathStart);
        while (!impl_->prefix.empty() && impl_->prefix.back() == '/') impl_->prefix.pop_back();
    }
    impl_->client = std::make_unique<httplib::Client>(origin);
    impl_->client->set_connection_timeout(timeoutSeconds, 0);
    impl_->client->set_read_timeout(timeoutSeconds, 0);
    impl_->client->set_write_timeout(timeoutSeconds, 0);
    impl_->client->set_keep_alive(true);
    // A peer whose certificate does not check out is not the backend.
    impl_->client->enable_server_certificate_verification(true);
}

HttpTransport::~HttpTransport() = default;

TransportReply HttpTransport::Send(const std::string& method, const std::string& path, const std::string& authorization,
                                   const std::string& body) {
    httplib::Headers headers;
    if (!authorization.empty()) headers.emplace("Authorization", authorization);
    const std::string target = impl_->prefix + path;
    auto& client = *impl_->client;
    auto send = [&]() -> httplib::Result {
        if (method == "GET") return client.Get(target, headers);
        if (method == "PUT") return client.Put(target, headers, body, "application/json");
        if (method == "POST") return client.Post(target, headers, body, "application/json");
        return client.Delete(target, headers, body, "application/json");
    };
    if (method != "GET" && method != "PUT" && method != "POST" && method != "DELETE")
        return TransportReply{0, {}, "unsupported method " + method};
    auto result = send();
    if (!result) return TransportReply{0, {}, std::string(kNoAnswerError) + ": " + httplib::to_string(result.error())};
    return TransportReply{result->status, result->body, {}};
}

}  // namespace plimsy
