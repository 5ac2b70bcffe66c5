#include "TestProviderClients.h"

#include "state/ICloudSync.h"

namespace plimsy {
namespace {

std::vector<uint8_t> Utf8Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The test service has no authorization codes; the authentication service does not need one.
constexpr const char* kTestAuthorizationCode = "test-authorization-code";

}  // namespace

void TestFacebookClient::Init(std::function<void(bool)> onInitComplete, std::function<void(bool)> onHideGame) {
    onHideGame_ = std::move(onHideGame);
    initialized_ = !failInit;
    if (onInitComplete) onInitComplete(initialized_);
}

void TestFacebookClient::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                                  std::function<void(const FacebookLoginResult&)> done) {
    if (onHideGame_) onHideGame_(false);
    prompt_->AskForIdentity(AuthProviderIds::Facebook, [this, permissions, done](std::optional<TestIdentity> identity) {
        if (onHideGame_) onHideGame_(true);
        if (!identity) {
            if (done) done(FacebookLoginResult{true, {}, std::nullopt});
            return;
        }
        issuer_(
            AuthProviderIds::Facebook, *identity, {},
            [this, identity, permissions, done](std::optional<IssuedTestToken> token, const std::string& error) {
                if (!token) {
                    if (done) done(FacebookLoginResult{false, error, std::nullopt});
                    return;
                }
                identity_ = identity;
                permissions_ = permissions;
                if (done)
                    done(FacebookLoginResult{false, {}, FacebookAccessToken{token->token, token->userId, permissions}});
            });
    });
}

void TestFacebookClient::RetrieveLoginStatus(std::function<void(const FacebookLoginResult&)> done) {
    if (!identity_) {
        if (done) done(FacebookLoginResult{});
        return;
    }
    // Tokens of the test service last minutes, so a kept login gets a fresh one.
    issuer_(
        AuthProviderIds::Facebook, *identity_, {},
        [this, done](std::optional<IssuedTestToken> token, const std::string& error) {
            if (!done) return;
            if (!token) {
                done(FacebookLoginResult{false, error, std::nullopt});
            } else {
                done(FacebookLoginResult{false, {}, FacebookAccessToken{token->token, token->userId, permissions_}});
            }
        });
}

void TestGoogleSignInClient::SignIn(std::function<void(const GoogleSignInResult&)> done) {
    if (!configuration_ || !configuration_->requestIdToken) {
        if (done)
            done(GoogleSignInResult{GoogleSignInStatus::Failed, {}, "Google sign-in is not configured for ID tokens"});
        return;
    }
    prompt_->AskForIdentity(AuthProviderIds::Google, [this, done](std::optional<TestIdentity> identity) {
        if (!identity) {
            if (done) done(GoogleSignInResult{GoogleSignInStatus::Cancelled, {}, {}});
            return;
        }
        issuer_(AuthProviderIds::Google, *identity, {},
                [done](std::optional<IssuedTestToken> token, const std::string& error) {
                    if (!done) return;
                    if (!token) {
                        done(GoogleSignInResult{GoogleSignInStatus::Failed, {}, error});
                    } else {
                        done(GoogleSignInResult{GoogleSignInStatus::Succeeded, token->token, {}});
                    }
                });
    });
}

void TestAppleAuthClient::Issue(const TestIdentity& identity, const std::string& nonce, Success done, Failure failed) {
    issuer_(AuthProviderIds::Apple, identity, nonce,
            [this, identity, done, failed](std::optional<IssuedTestToken> token, const std::string& error) {
                if (!token) {
                    if (failed) failed(AppleError{kUnknown, "Unknown", error});
                    return;
                }
                last_ = identity;
                known_[token->userId] = identity;
                AppleIdCredential credential;
                credential.user = token->userId;
                credential.identityToken = Utf8Bytes(token->token);
                credential.authorizationCode = Utf8Bytes(kTestAuthorizationCode);
                credential.email = identity.email;
                credential.fullName = identity.name;
                if (done) done(credential);
            });
}

void TestAppleAuthClient::LoginWithAppleId(const AppleLoginArgs& args, Success done, Failure failed) {
    prompt_->AskForIdentity(AuthProviderIds::Apple,
                            [this, nonce = args.nonce, done, failed](std::optional<TestIdentity> identity) {
                                if (!identity) {
                                    if (failed)
                                        failed(AppleError{kCanceled, "Canceled", "The user canceled the sign-in."});
                                    return;
                                }
                                Issue(*identity, nonce, done, failed);
                            });
}

void TestAppleAuthClient::QuickLogin(const std::string& nonce, Success done, Failure failed) {
    if (!last_) {
        if (failed) failed(AppleError{kUnknown, "Unknown", "No credentials are available."});
        return;
    }
    Issue(*last_, nonce, std::move(done), std::move(failed));
}

void TestAppleAuthClient::GetCredentialState(const std::string& userId, std::function<void(AppleCredentialState)> done,
                                             Failure) {
    if (done) done(known_.count(userId) ? AppleCredentialState::Authorized : AppleCredentialState::NotFound);
}

void TestAppleAuthClient::Revoke(const std::string& reason) {
    known_.clear();
    last_.reset();
    if (revoked_) revoked_(reason);
}

}  // namespace plimsy
