// The remote configuration service over the game's backend: a fetch asks GET /v1/config through
// the cloud client's worker and answers on the main thread. Values travel as text, as the
// operators set them; keys the server does not list fall back to the registered defaults.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/RemoteConfig.h"

namespace plimsy {

class CloudClient;

class CloudRemoteConfig final : public IRemoteConfig {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    // The client is not kept alive by this service: once it is gone, fetches fail.
    explicit CloudRemoteConfig(std::weak_ptr<CloudClient> client) : client_(std::move(client)) {}

    void SetDefaults(const RemoteConfigDefaults& defaults) override;
    void Fetch(std::chrono::seconds cacheLifetime, FetchCallback onComplete) override;
    bool Activate() override;
    RemoteConfigValue GetValue(std::string_view key) const override;

    // The backend's answer as fetched values; none when it is not {"values": {key: text}}.
    static std::optional<Values> ParseConfigAnswer(const std::string& body);

private:
    std::weak_ptr<CloudClient> client_;
    // Shared with the answer in flight, so a service destroyed meanwhile is not touched.
    struct State {
        Values defaults;
        std::optional<Values> fetched;  // waiting for Activate
        Values active;
        std::optional<std::chrono::steady_clock::time_point> lastFetch;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace plimsy
