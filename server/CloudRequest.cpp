#include "server/CloudRequest.h"

#include <nlohmann/json.hpp>

namespace plimsy::cloud {

std::string CloudRequest::QueryValue(std::string_view name) const {
    for (const auto& [key, value] : query)
        if (key == name) return value;
    return {};
}

CloudResponse CloudResponse::Json(int status, std::string body) {
    CloudResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

CloudResponse CloudResponse::Error(int status, std::string_view code, std::string_view message) {
    const nlohmann::json body = {{"error", code}, {"message", message}};
    CloudResponse response = Json(status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (status == 401) response.With("WWW-Authenticate", "Bearer realm=\"plimsy\"");
    return response;
}

CloudResponse& CloudResponse::With(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

}  // namespace plimsy::cloud
