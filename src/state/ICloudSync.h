// The account and cloud document service as the player record sees it. The device copy is the
// record the game plays from; this interface only adds the account and the cloud copy. The
// default implementation has no account and no cloud, so the game is fully playable offline.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UserState.h"

namespace plimsy {

struct CloudAccount {
    std::string userId;
    std::string displayName;
    // Milliseconds since 1970-01-01 00:00 UTC; 0 when the service does not know it.
    int64_t creationTimestampMs = 0;
    bool anonymous = true;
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
    // An integer field of a document, e.g. level_counters/{id}.count.
    virtual void ReadIntegerField(const std::string& /*collection*/, const std::string& /*documentId*/,
                                  const std::string& /*field*/, IntegerDone done) {
        if (done) done(std::nullopt, "no cloud service");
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
