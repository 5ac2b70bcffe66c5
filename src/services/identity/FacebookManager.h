// Facebook sign-in: obtains an access token from the Facebook client and hands it to
// UserMethods to link (or merge). At start it restores a kept login silently (quick sign-in);
// when that finds another account, the merge choice waits in LinkAccountData for the merge
// screen's trigger.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/FacebookClient.h"
#include "state/LinkAccount.h"

namespace plimsy {

class FacebookManager {
public:
    // One per game session, made on first use; reach it through Instance().
    FacebookManager() = default;
    static FacebookManager& Instance();

    void SetClient(std::shared_ptr<IFacebookClient> client) { client_ = std::move(client); }
    // The game's time scale while the client's screens cover the game (0) and after (1).
    std::function<void(float)> setTimeScale;

    void Init();
    bool Instantiated() const { return instantiated_; }
    // Tracking consent only exists on Apple devices; elsewhere this changes nothing.
    void SetAdvertiserTrackingEnabled() {}
    void PerformLoginWithFacebookId(LinkCallback linkCallback);

    bool RequireSignIn = false;
    std::optional<LinkAccount> LinkAccountData;

private:
    void StartClient();
    void InitCallback(bool succeeded);
    void Login();
    void HandleLoginStatus(const FacebookLoginResult& result);

    std::shared_ptr<IFacebookClient> client_;
    bool instantiated_ = false;
    bool loginAfterInit_ = false;
    LinkCallback callback_;
};

}  // namespace plimsy
