// The backend over HTTP(S) at a base URL ("http://host:port", optionally with a path prefix).
// Used only from the cloud client's worker thread.
#pragma once

#include <memory>
#include <string>

#include "ICloudTransport.h"

namespace plimsy {

class HttpTransport final : public ICloudTransport {
public:
    // Throws std::invalid_argument for a URL that is not http:// or https://.
    explicit HttpTransport(std::string baseUrl, int timeoutSeconds = 10);
    ~HttpTransport() override;

    TransportReply Send(const std::string& method, const std::string& path, const std::string& authorization,
                        const std::string& body) override;
    std::string Name() const override { return baseUrl_; }

private:
    struct Impl;
    std::string baseUrl_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plimsy
