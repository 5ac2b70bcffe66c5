#include "AppleSignInManager.h"

#include "AppleNonce.h"
#include "OpenSslCrypto.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "state/DeviceKeyNames.h"
#include "state/ServiceManager.h"
#include "state/UserMethods.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

constexpr int kNonceLength = 32;

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

void ForgetAppleUser() {
    DeviceKeys::Get().DeleteKey(DeviceKeyNames::AppleUserId);
    if (auto error = DeviceKeys::Get().Save()) Log::Error("Could not save the device keys: " + *error);
}

}  // namespace

AppleSignInManager::AppleSignInManager() : crypto_(&OpenSslCrypto::Default()) {}

AppleSignInManager& AppleSignInManager::Instance() { return GameSession::Current().Get<AppleSignInManager>(); }

void AppleSignInManager::SetClient(std::shared_ptr<IAppleAuthClient> client, const ICrypto* crypto) {
    appleAuthManager_ = std::move(client);
    crypto_ = crypto ? crypto : &OpenSslCrypto::Default();
}

void AppleSignInManager::Init() {
    if (!appleAuthManager_ || !appleAuthManager_->IsSupported()) {
        Log::Info("Apple sign in unsupported platform");
        return;
    }
    instantiated_ = true;
    appleAuthManager_->SetCredentialsRevokedCallback([](const std::string& reason) {
        Log::Info("Received revoked callback " + reason);
        ForgetAppleUser();
    });
    IKeyValueStore& keys = DeviceKeys::Get();
    if (keys.HasKey(DeviceKeyNames::AppleUserId)) {
        appleAuthManager_->GetCredentialState(
            keys.GetString(DeviceKeyNames::AppleUserId),
            [](AppleCredentialState state) {
                if (state == AppleCredentialState::Revoked || state == AppleCredentialState::NotFound)
                    ForgetAppleUser();
            },
            [](const AppleError& error) {
                Log::Error("Error while trying to get credential state " + error.codeName + " " + error.description);
            });
    } else {
        AttemptQuickLogin();
    }
}

void AppleSignInManager::Update() {
    if (appleAuthManager_) appleAuthManager_->Update();
}

void AppleSignInManager::AttemptQuickLogin() {
    std::string rawNonce;
    try {
        rawNonce = AppleNonce::GenerateRandomString(kNonceLength, *crypto_);
    } catch (const std::exception& e) {
        Log::Error(std::string("Quick Login Failed ") + e.what());
        return;
    }
    const std::string nonce = AppleNonce::GenerateSHA256NonceFromRawNonce(rawNonce, *crypto_);
    appleAuthManager_->QuickLogin(
        nonce,
        [this, rawNonce](const AppleIdCredential& credential) {
            DeviceKeys::Get().SetString(DeviceKeyNames::AppleUserId, credential.user);
            if (auto error = DeviceKeys::Get().Save()) Log::Error("Could not save the device keys: " + *error);
            AuthCredential firebaseCredential{AuthProviderIds::Apple, Text(credential.identityToken),
                                              Text(credential.authorizationCode), rawNonce};
            UserMethods::Instance().ReAuthenticate(firebaseCredential, [this](const LinkAccount& link) {
                if (link.State != LinkState::MergeNeeded) return;
                RequireSignIn = true;
                LinkAccountData = link;
            });
        },
        [](const AppleError& error) {
            Log::Warning("Quick Login Failed " + error.codeName + " " + error.description);
        });
}

void AppleSignInManager::PerformLoginWithAppleId(LinkCallback linkCallback) {
    if (!instantiated_ || !appleAuthManager_) {
        if (linkCallback)
            linkCallback(LinkAccount::Error(LinkAccount::kFailed, "Apple sign-in is not available on this device."));
        return;
    }
    std::string rawNonce;
    try {
        rawNonce = AppleNonce::GenerateRandomString(kNonceLength, *crypto_);
    } catch (const std::exception& e) {
        Log::Error(std::string("Apple Login Error ") + e.what());
        if (linkCallback) linkCallback(LinkAccount::Error(LinkAccount::kFailed, e.what()));
        return;
    }
    AppleLoginArgs args;
    args.fullName = true;
    args.email = true;
    args.nonce = AppleNonce::GenerateSHA256NonceFromRawNonce(rawNonce, *crypto_);
    appleAuthManager_->LoginWithAppleId(
        args,
        [rawNonce, linkCallback](const AppleIdCredential& credential) {
            Log::Info("Apple Login Done " + credential.user);
            UserMethods::Instance().AppleSignIn(Text(credential.identityToken), rawNonce,
                                                Text(credential.authorizationCode), linkCallback);
        },
        [linkCallback](const AppleError& error) {
            Log::Error("Apple Login Error " + error.description);
            if (linkCallback) linkCallback(LinkAccount::Error(error.code, error.description));
        });
}

}  // namespace plimsy
