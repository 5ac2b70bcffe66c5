#include "LocalRemoteConfig.h"

#include "platform/JsonReader.h"

namespace plimsy {

void LocalRemoteConfig::SetServerValues(std::optional<Values> values) { server_ = std::move(values); }

std::optional<std::string> LocalRemoteConfig::SetServerValuesFromJson(std::string_view jsonText) {
    const auto object = TryParseJson(jsonText);
    if (!object || !object->is_object()) return std::string("expected a JSON object of keys and values");
    Values values;
    try {
        JsonReader(*object).Members([&](const std::string& key, const JsonReader& value) {
            if (value.Value().is_string()) values[key] = value.AsString();
            else if (value.Value().is_boolean() || value.Value().is_number()) values[key] = value.Value().dump();
            else value.Expected("a string, number or boolean");
        });
    } catch (const JsonError& e) {
        return std::string(e.what());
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
