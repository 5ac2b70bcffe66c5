#include "GoogleSignInManager.h"

#include "platform/Log.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy {
namespace {}  // namespace

GoogleSignInManager& GoogleSignInManager::Instance() { return GameSession::Current().Get<GoogleSignInManager>(); }

void GoogleSignInManager::Instantiate() {
    if (!client_) return;
    client_->Configure(GoogleSignInConfiguration{webClientId, true});
    instantiated_ = true;
}

void GoogleSignInManager::PerformLoginWithGoogleId(LinkCallback linkCallback) {
    if (!instantiated_) Instantiate();
    if (!client_) {
        if (linkCallback)
            linkCallback(LinkAccount::Error(LinkAccount::kFailed, "Google sign-in is not available on this device."));
        return;
    }
    client_->SignIn([linkCallback](const GoogleSignInResult& result) {
        switch (result.status) {
            case GoogleSignInStatus::Cancelled:
                Log::Info("Google -> sign-in cancelled");
                if (linkCallback) linkCallback(LinkAccount::Error(LinkAccount::kCancelled));
                return;
            case GoogleSignInStatus::Failed:
                Log::Error("Google -> sign-in failed: " + result.error);
                if (linkCallback) linkCallback(LinkAccount::Error(LinkAccount::kFailed, result.error));
                return;
            case GoogleSignInStatus::Succeeded:
                UserMethods::Instance().GoogleSignIn(result.idToken, linkCallback);
                return;
        }
    });
}

}  // namespace plimsy
