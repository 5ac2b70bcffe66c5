// The account and cloud document service as the player record sees it. The device copy is the
// record the game plays from; this interface only adds the account and the cloud copy. The
// default implementation has no account and no cloud, so the game is fully playable offline.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UserState.h"

namespace plimsy {

struct CloudAccount {
    std::string userId;
    std::string displayName;
    // Milliseconds since 1970-01-01 00:00 UTC; 0 when the service does not know it.
    int64_t creationTimestampMs = 0;
    bool anonymous = true;
    // The identity providers linked to the account ("facebook", "google", "apple").
    std::vector<std::string> providers = {};
};

// The authentication service's fixed ids of the three identity providers.
namespace AuthProviderIds {
inline constexpr const char* Facebook = "facebook";
inline constexpr const char* Google = "google";
inline constexpr const char* Apple = "apple";
}  // namespace AuthProviderIds

// What an identity provider handed the game after its sign-in: an ID token (Google, Apple with
// the raw nonce) or an access token (Facebook).
struct AuthCredential {
    std::string providerId;
    std::string idToken;
    std::string accessToken;
    std::string rawNonce;
};

enum class AuthOutcome { Done, Cancelled, Failed };

struct AuthResult {
    AuthOutcome outcome = AuthOutcome::Failed;
    // The account after the call (sign-in, link, unlink, reload, profile, re-authentication).
    std::optional<CloudAccount> account;
    // The service's message, shown to the player for sign-in and link failures.
    std::string message;
    // The service's error name ("credential-already-in-use"), empty when none came.
    std::string errorName;
    // The authentication error code the failure carries (6, 22, ...); 0 when none.
    int authCode = 0;
};

enum class CloudWriteOutcome { Written, Cancelled, Failed };

// Found: the document and its record. Missing: the account has no document yet. Unreadable:
// a document exists but is not a record this game can read. Failed: no answer (network,
// service, access).
enum class CloudReadOutcome { Found, Missing, Unreadable, Failed };

class ICloudSync {
public:
    using SignInDone = std::function<void(std::optional<CloudAccount>)>;
    using WriteDone = std::function<void(CloudWriteOutcome, const std::string& error)>;

    virtual ~ICloudSync() = default;
    // The cloud services answered their dependency check.
    virtual bool IsAvailable() const = 0;
    // The authentication service's current account, if any.
    virtual std::optional<CloudAccount> CurrentAccount() const = 0;
    // Signs in (the existing account, or a new anonymous one); answers none on failure.
    virtual void SignIn(SignInDone done) = 0;
    // Replaces users/{userId} with the whole record.
    virtual void WriteUserState(const std::string& userId, const UserState& state, WriteDone done) = 0;

    using ReadDone = std::function<void(CloudReadOutcome, std::optional<UserState>, const std::string& error)>;
    using IntegerDone = std::function<void(std::optional<int64_t>, const std::string& error)>;
    // Reads users/{userId}. A service that keeps no readable documents has nothing to
    // reconcile with, so it answers Missing.
    virtual void ReadUserState(const std::string& /*userId*/, ReadDone done) {
        if (done) done(CloudReadOutcome::Missing, std::nullopt, "");
    }
    // Array-union of the current account's id into users/{targetUserId}.ReferredFriends.
    virtual void AppendReferral(const std::string& /*targetUserId*/, WriteDone done) {
        if (done) done(CloudWriteOutcome::Failed, "no cloud service");
    }
    using AuthDone = std::function<void(const AuthResult&)>;
    // Links the identity to the current account; fails when it belongs to another account.
    virtual void LinkWithCredential(const AuthCredential& /*credential*/, AuthDone done) { NoAuth(done); }
    // Makes the identity's account (made when new) the current one.
    virtual void SignInWithCredential(const AuthCredential& /*credential*/, AuthDone done) { NoAuth(done); }
    // Proves again that the current account owns the identity.
    virtual void Reauthenticate(const AuthCredential& /*credential*/, AuthDone done) { NoAuth(done); }
    virtual void Unlink(const std::string& /*providerId*/, AuthDone done) { NoAuth(done); }
    virtual void ReloadAccount(AuthDone done) { NoAuth(done); }
    virtual void DeleteAccount(AuthDone done) { NoAuth(done); }
    virtual void UpdateDisplayName(const std::string& /*name*/, AuthDone done) { NoAuth(done); }
    using ProvidersDone = std::function<void(std::optional<std::vector<std::string>>, const std::string& error)>;
    virtual void ProvidersForEmail(const std::string& /*email*/, ProvidersDone done) {
        if (done) done(std::nullopt, "no cloud service");
    }
    // Forgets the current account on this device.
    virtual void SignOut() {}

    // An integer field of a document, e.g. level_counters/{id}.count.
    virtual void ReadIntegerField(const std::string& /*collection*/, const std::string& /*documentId*/,
                                  const std::string& /*field*/, IntegerDone done) {
        if (done) done(std::nullopt, "no cloud service");
    }

protected:
    static void NoAuth(const AuthDone& done) {
        if (done) done(AuthResult{AuthOutcome::Failed, std::nullopt, "no cloud service", {}, 0});
    }
};

// No account and no cloud: sign-in never succeeds and every cloud write is skipped.
class NullCloudSync final : public ICloudSync {
public:
    bool IsAvailable() const override { return true; }
    std::optional<CloudAccount> CurrentAccount() const override { return std::nullopt; }
    void SignIn(SignInDone done) override {
        if (done) done(std::nullopt);
    }
    void WriteUserState(const std::string&, const UserState&, WriteDone done) override {
        if (done) done(CloudWriteOutcome::Failed, "no cloud service");
    }
};

}  // namespace plimsy
