// The test modes of the three identity provider clients: the player picks a test identity and
// the backend's test identity service issues the token the real provider would hand over. They
// remember the identities signed in during this run, so quick sign-in and the credential state
// behave as they would after a real sign-in.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TestIdentityPrompt.h"
#include "platform/AppleAuthClient.h"
#include "platform/FacebookClient.h"
#include "platform/GoogleSignInClient.h"

namespace plimsy {

class TestFacebookClient final : public IFacebookClient {
public:
    TestFacebookClient(TestTokenIssuer issuer, std::shared_ptr<ITestIdentityPrompt> prompt)
        : issuer_(std::move(issuer)), prompt_(std::move(prompt)) {}

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void(bool)> onInitComplete, std::function<void(bool)> onHideGame) override;
    void ActivateApp() override { ++activations; }
    bool IsLoggedIn() const override { return identity_.has_value(); }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void(const FacebookLoginResult&)> done) override;
    void RetrieveLoginStatus(std::function<void(const FacebookLoginResult&)> done) override;

    // Tests: the initialisation fails.
    bool failInit = false;
    int activations = 0;

private:
    TestTokenIssuer issuer_;
    std::shared_ptr<ITestIdentityPrompt> prompt_;
    std::function<void(bool)> onHideGame_;
    bool initialized_ = false;
    std::optional<TestIdentity> identity_;
    std::vector<std::string> permissions_;
};

class TestGoogleSignInClient final : public IGoogleSignInClient {
public:
    TestGoogleSignInClient(TestTokenIssuer issuer, std::shared_ptr<ITestIdentityPrompt> prompt)
        : issuer_(std::move(issuer)), prompt_(std::move(prompt)) {}

    void Configure(const GoogleSignInConfiguration& configuration) override { configuration_ = configuration; }
    void SignIn(std::function<void(const GoogleSignInResult&)> done) override;
    const std::optional<GoogleSignInConfiguration>& Configuration() const { return configuration_; }

private:
    TestTokenIssuer issuer_;
    std::shared_ptr<ITestIdentityPrompt> prompt_;
    std::optional<GoogleSignInConfiguration> configuration_;
};

class TestAppleAuthClient final : public IAppleAuthClient {
public:
    // Apple's own codes for the two failures the test mode has.
    static constexpr int kCanceled = 1001;
    static constexpr int kUnknown = 1000;

    TestAppleAuthClient(TestTokenIssuer issuer, std::shared_ptr<ITestIdentityPrompt> prompt, bool supported)
        : issuer_(std::move(issuer)), prompt_(std::move(prompt)), supported_(supported) {}

    bool IsSupported() const override { return supported_; }
    void SetCredentialsRevokedCallback(std::function<void(const std::string&)> revoked) override {
        revoked_ = std::move(revoked);
    }
    void GetCredentialState(const std::string& userId, std::function<void(AppleCredentialState)> done,
                            Failure failed) override;
    void QuickLogin(const std::string& nonce, Success done, Failure failed) override;
    void LoginWithAppleId(const AppleLoginArgs& args, Success done, Failure failed) override;
    void Update() override {}

    // Tests: the player withdrew the game's access in the system settings.
    void Revoke(const std::string& reason);

private:
    void Issue(const TestIdentity& identity, const std::string& nonce, Success done, Failure failed);

    TestTokenIssuer issuer_;
    std::shared_ptr<ITestIdentityPrompt> prompt_;
    bool supported_;
    std::function<void(const std::string&)> revoked_;
    std::optional<TestIdentity> last_;
    std::map<std::string, TestIdentity> known_;
};

}  // namespace plimsy
