// One call into the backend, the same whether it came over HTTP or from an in-process client:
// a method, a path, the bearer credential, a body. Answers carry an HTTP status and a JSON body.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plimsy::cloud {

struct CloudRequest {
    std::string method;                                      // "GET", "PUT", "POST", "DELETE", ...
    std::string path;                                        // percent-decoded, without the query
    std::vector<std::pair<std::string, std::string>> query;  // decoded names and values
    std::string authorization;                               // the Authorization header's value, e.g. "Bearer <token>"
    std::string body;
    std::string remoteAddress;  // the client's address; rate limits are counted per address

    std::string QueryValue(std::string_view name) const;
};

struct CloudResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;

    static CloudResponse Json(int status, std::string body);
    // {"error": code, "message": message}, with the headers some statuses call for.
    static CloudResponse Error(int status, std::string_view code, std::string_view message);
    CloudResponse& With(std::string name, std::string value);
};

}  // namespace plimsy::cloud
