#include "CloudRemoteConfig.h"

#include "CloudClient.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace plimsy {

void CloudRemoteConfig::SetDefaults(const RemoteConfigDefaults& defaults) {
    state_->defaults.clear();
    for (const auto& [key, value] : defaults) state_->defaults[key] = RemoteConfigDefaultText(value);
}

std::optional<CloudRemoteConfig::Values> CloudRemoteConfig::ParseConfigAnswer(const std::string& body) {
    const auto json = TryParseJson(body);
    if (!json || !json->is_object()) return std::nullopt;
    Values values;
    try {
        JsonReader(*json).Get("values").Members(
            [&](const std::string& key, const JsonReader& value) { values[key] = value.AsString(); });
    } catch (const JsonError& e) {
        Log::Error(std::string("Remote config answer: ") + e.what());
        return std::nullopt;
    }
    return values;
}

void CloudRemoteConfig::Fetch(std::chrono::seconds cacheLifetime, FetchCallback onComplete) {
    const auto now = std::chrono::steady_clock::now();
    if (state_->lastFetch && cacheLifetime.count() > 0 && now - *state_->lastFetch < cacheLifetime) {
        if (onComplete) onComplete(true);
        return;
    }
    auto client = client_.lock();
    if (!client) {
        if (onComplete) onComplete(false);
        return;
    }
    std::weak_ptr<State> weak = state_;
    client->Request("GET", "/v1/config", {}, false, [weak, onComplete](const TransportReply& reply) {
        bool succeeded = false;
        if (auto state = weak.lock()) {
            std::optional<Values> values = reply.Ok() ? ParseConfigAnswer(reply.body) : std::nullopt;
            if (values) {
                state->fetched = std::move(values);
                state->lastFetch = std::chrono::steady_clock::now();
                succeeded = true;
            } else if (reply.Ok()) {
                Log::Error("Remote config: the server's answer is not a table of values");
            } else {
                Log::Warning("Remote config fetch failed: " +
                             (reply.status == 0 ? reply.error : "status " + std::to_string(reply.status)));
            }
        }
        if (onComplete) onComplete(succeeded);
    });
}

bool CloudRemoteConfig::Activate() {
    if (!state_->fetched) return false;
    const bool changed = *state_->fetched != state_->active;
    state_->active = std::move(*state_->fetched);
    state_->fetched.reset();
    return changed;
}

RemoteConfigValue CloudRemoteConfig::GetValue(std::string_view key) const {
    if (auto it = state_->active.find(key); it != state_->active.end()) return {it->second, RemoteConfigSource::Remote};
    if (auto it = state_->defaults.find(key); it != state_->defaults.end())
        return {it->second, RemoteConfigSource::Default};
    return {};
}

}  // namespace plimsy
