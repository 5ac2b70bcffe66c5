#include "FacebookManager.h"

#include "platform/Log.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

}  // namespace

FacebookManager& FacebookManager::Instance() { return GameSession::Current().Get<FacebookManager>(); }

void FacebookManager::Init() {
    Log::Info("Facebook -> Init started");
    if (!client_) {
        Log::Warning("Facebook -> no Facebook client on this platform");
        return;
    }
    if (client_->IsInitialized()) {
        client_->ActivateApp();
        instantiated_ = true;
    } else {
        StartClient();
    }
}

void FacebookManager::StartClient() {
    client_->Init([this](bool succeeded) { InitCallback(succeeded); },
                  [this](bool gameShown) {
                      if (setTimeScale) setTimeScale(gameShown ? 1.0f : 0.0f);
                  });
}

void FacebookManager::InitCallback(bool succeeded) {
    if (!succeeded) {
        Log::Error("Facebook -> Failed to Initialize the Facebook SDK");
        if (auto pending = std::move(callback_)) {
            callback_ = nullptr;
            pending(LinkAccount::Error(LinkAccount::kFailed, "Facebook could not be started."));
        }
        return;
    }
    client_->ActivateApp();
    SetAdvertiserTrackingEnabled();
    if (loginAfterInit_) Login();
    Log::Info("Facebook -> Retrieve Login status");
    client_->RetrieveLoginStatus([this](const FacebookLoginResult& result) { HandleLoginStatus(result); });
    instantiated_ = true;
}

void FacebookManager::PerformLoginWithFacebookId(LinkCallback linkCallback) {
    callback_ = std::move(linkCallback);
    loginAfterInit_ = true;
    if (!client_) {
        auto pending = std::move(callback_);
        callback_ = nullptr;
        if (pending) pending(LinkAccount::Error(LinkAccount::kFailed, "Facebook is not available on this device."));
        return;
    }
    if (client_->IsInitialized()) {
        Login();
    } else {
        StartClient();
    }
}

void FacebookManager::Login() {
    loginAfterInit_ = false;
    client_->LogInWithReadPermissions({"public_profile", "email"}, [this](const FacebookLoginResult& result) {
        LinkCallback pending = std::move(callback_);
        callback_ = nullptr;
        if (!result.accessToken) {
            if (!result.error.empty()) {
                // A login that failed (not one the player closed) is worth telling them about.
                Log::Error("Facebook -> Login error: " + result.error);
                if (pending) pending(LinkAccount::Error(LinkAccount::kFailed, result.error));
                return;
            }
            Log::Info("Facebook -> User cancelled login");
            if (pending) pending(LinkAccount::Error(LinkAccount::kCancelled));
            return;
        }
        Log::Info("Facebook -> " + result.accessToken->userId);
        Log::Info("Facebook -> permissions: " + Join(result.accessToken->permissions));
        UserMethods::Instance().FacebookSignIn(result.accessToken->tokenString, pending);
    });
}

void FacebookManager::HandleLoginStatus(const FacebookLoginResult& result) {
    if (!result.error.empty()) {
        Log::Error("Facebook -> Error: " + result.error);
        return;
    }
    if (!result.accessToken) {
        Log::Info("Facebook -> Failure: Access Token could not be retrieved");
        return;
    }
    Log::Info("Facebook -> Success: " + result.accessToken->userId);
    AuthCredential credential{AuthProviderIds::Facebook, {}, result.accessToken->tokenString, {}};
    UserMethods::Instance().ReAuthenticate(credential, [this](const LinkAccount& link) {
        if (link.State != LinkState::MergeNeeded) return;
        RequireSignIn = true;
        LinkAccountData = link;
    });
}

}  // namespace plimsy
