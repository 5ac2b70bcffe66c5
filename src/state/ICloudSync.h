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
