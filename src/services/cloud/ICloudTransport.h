// One request to the cloud backend and its answer, however it travels (in-process or HTTP).
// Send blocks; the cloud client calls it on its worker thread only.
#pragma once

#include <string>

namespace plimsy {

// The start of TransportReply::error when no answer came, so callers can tell "offline" from a
// refusal without parsing transport details.
inline constexpr const char* kNoAnswerError = "no answer from the cloud service";

struct TransportReply {
    // The HTTP status; 0 when no answer came (no connection, timeout).
    int status = 0;
    std::string body;
    // Why no answer came (status 0); never holds request headers or bodies.
    std::string error;

    bool Ok() const { return status >= 200 && status < 300; }
};

class ICloudTransport {
public:
    virtual ~ICloudTransport() = default;
    // authorization: the Authorization header's value ("Bearer ..."), or empty.
    virtual TransportReply Send(const std::string& method, const std::string& path, const std::string& authorization,
                                const std::string& body) = 0;
    // Names the backend, so a stored session is only offered to the backend that issued it.
    virtual std::string Name() const = 0;
};

}  // namespace plimsy
