// The test modes of the identity providers ask the player which test identity to sign in as,
// the way the providers' own test modes offer their test users. The game answers with a
// dialog; tests answer directly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plimsy {

class CloudClient;

struct TestIdentity {
    std::string email;
    std::string name;
};

class ITestIdentityPrompt {
public:
    virtual ~ITestIdentityPrompt() = default;
    // answer(none) when the player cancels. Called and answered on the main thread.
    virtual void AskForIdentity(const std::string& providerId,
                                std::function<void(std::optional<TestIdentity>)> answer) = 0;
};

// Always answers the same identity, or none (cancels) when it holds none.
class FixedTestIdentityPrompt final : public ITestIdentityPrompt {
public:
    explicit FixedTestIdentityPrompt(std::optional<TestIdentity> answer) : identity(std::move(answer)) {}
    void AskForIdentity(const std::string&, std::function<void(std::optional<TestIdentity>)> answer) override {
        if (answer) answer(identity);
    }
    std::optional<TestIdentity> identity;
};

struct IssuedTestToken {
    std::string userId;  // the provider's id of the identity
    std::string token;   // ID token (Google, Apple) or access token (Facebook)
};
using TestTokenDone = std::function<void(std::optional<IssuedTestToken>, const std::string& error)>;
// Asks the backend's test identity service for the token of identity; nonceSha256 for Apple.
using TestTokenIssuer = std::function<void(const std::string& providerId, const TestIdentity& identity,
                                           const std::string& nonceSha256, TestTokenDone done)>;

// The issuer of a cloud client's backend. Holds the client weakly: a sign-in still running when
// the client goes away answers an error.
TestTokenIssuer TestTokenIssuerOf(const std::shared_ptr<CloudClient>& client);

// Hands the question to whatever prompt is installed at the time (the game swaps in its dialog
// once the screens exist).
class SwitchableTestIdentityPrompt final : public ITestIdentityPrompt {
public:
    void AskForIdentity(const std::string& providerId,
                        std::function<void(std::optional<TestIdentity>)> answer) override {
        if (target) {
            target->AskForIdentity(providerId, std::move(answer));
        } else if (answer) {
            answer(std::nullopt);
        }
    }
    std::shared_ptr<ITestIdentityPrompt> target;
};

}  // namespace plimsy
