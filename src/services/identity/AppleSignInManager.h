// Apple sign-in: a login with a fresh nonce whose identity token goes to UserMethods to link
// (or merge). At start it checks the kept Apple user's credential state or tries a quick login;
// a quick login that finds another account keeps the merge choice for the merge screen.
// Platforms without Apple sign-in leave it uninitialised.
#pragma once

#include <memory>
#include <optional>

#include "platform/AppleAuthClient.h"
#include "platform/Crypto.h"
#include "state/LinkAccount.h"

namespace plimsy {

class AppleSignInManager {
public:
    // One per game session, made on first use; reach it through Instance().
    AppleSignInManager();
    static AppleSignInManager& Instance();

    // crypto: the nonce's random source and digest; null keeps OpenSSL's.
    void SetClient(std::shared_ptr<IAppleAuthClient> client, const ICrypto* crypto = nullptr);

    void Init();
    bool Instantiated() const { return instantiated_; }
    // Once a frame: the client delivers its answers here.
    void Update();
    void PerformLoginWithAppleId(LinkCallback linkCallback);

    bool RequireSignIn = false;
    std::optional<LinkAccount> LinkAccountData;

private:
    void AttemptQuickLogin();

    std::shared_ptr<IAppleAuthClient> appleAuthManager_;
    const ICrypto* crypto_;
    bool instantiated_ = false;
};

}  // namespace plimsy
