#include "LocalRemoteConfig.h"

#include <nlohmann/json.hpp>

namespace plimsy {

void LocalRemoteConfig::SetServerValues(std::optional<Values> values) { server_ = std::move(values); }

std::optional<std::string> LocalRemoteConfig::SetServerValuesFromJson(std::string_view jsonText) {
    using nlohmann::json;
    const json object = json::parse(jsonText, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return std::string("expected a JSON object of keys and values");
    Values values;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string())
            values[key] = value.get<std::string>();
        else if (value.is_boolean() || value.is_number())
            values[key] = value.dump();
        else
            return "value of \"" + key + "\" must be a string, number or boolean";
    }
    server_ = std::move(values);
    return std::nullopt;
}

void LocalRemoteConfig::SetDefaults(const RemoteConfigDefaults& defaults) {
    defaults_.clear();
    for (const auto& [key, value] : defaults) defaults_[key] = RemoteConfigDefaultText(value);
}

void LocalRemoteConfig::Fetch(std::chrono::seconds cacheLifetime, FetchCallback onComplete) {
    const auto now = std::chrono::steady_clock::now();
    bool succeeded = true;
    if (lastFetch_ && cacheLifetime.count() > 0 && now - *lastFetch_ < cacheLifetime) {
        // Still fresh: the cached values stand.
    } else if (server_) {
        ++serverFetches_;
        fetched_ = server_;
        lastFetch_ = now;
    } else {
        succeeded = false;
    }
    if (onComplete) onComplete(succeeded);
}

bool LocalRemoteConfig::Activate() {
    if (!fetched_) return false;
    const bool changed = *fetched_ != active_;
    active_ = std::move(*fetched_);
    fetched_.reset();
    return changed;
}

RemoteConfigValue LocalRemoteConfig::GetValue(std::string_view key) const {
    if (auto it = active_.find(key); it != active_.end()) return {it->second, RemoteConfigSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, RemoteConfigSource::Default};
    return {};
}

}  // namespace plimsy
