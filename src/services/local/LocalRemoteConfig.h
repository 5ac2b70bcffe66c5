// The remote configuration service without a server: defaults, plus optional "server" values
// held in memory (set by a test, or loaded from a JSON file by a developer build) that a fetch
// hands over exactly as the cloud service would. Without server values every fetch fails, as
// with no network, and the defaults stay in force.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/RemoteConfig.h"

namespace plimsy {

class LocalRemoteConfig final : public IRemoteConfig {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    // What the next fetch receives; nullopt makes fetches fail.
    void SetServerValues(std::optional<Values> values);
    // A JSON object of key -> string, number or boolean, as the operators would set them.
    // Returns an error text (and changes nothing) when the text is not such an object.
    std::optional<std::string> SetServerValuesFromJson(std::string_view jsonText);
    // Number of fetches that reached the "server" (a fetch inside the cache lifetime does not).
    int ServerFetchCount() const { return serverFetches_; }

    void SetDefaults(const RemoteConfigDefaults& defaults) override;
    // Completes at once, before returning.
    void Fetch(std::chrono::seconds cacheLifetime, FetchCallback onComplete) override;
    bool Activate() override;
    RemoteConfigValue GetValue(std::string_view key) const override;

private:
    Values defaults_;
    std::optional<Values> server_;
    std::optional<Values> fetched_;  // waiting for Activate
    Values active_;
    std::optional<std::chrono::steady_clock::time_point> lastFetch_;
    int serverFetches_ = 0;
};

}  // namespace plimsy
