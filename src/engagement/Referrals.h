// Invitation rewards, for both sides of an invitation: the invited friend's welcome gems (once
// per account) and the inviter's gems for each friend who arrived through the link (once per
// distinct friend). Who may claim, what a claim is worth and the claim itself live here; the
// invitation screens only show them.
//
// A claim pays first and marks the record afterwards, and only when the payment went through:
// the mark is what stops the next claim, so a reward is never marked without being paid.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace plimsy {

class CommerceMethods;
class CommerceUserService;
class Item;
struct UserState;

class Referrals {
public:
    static constexpr const char* kClaimedPrefix = "claimed_";
    static constexpr const char* kRewardItemName = "friends_invite_gems";

    enum class Side { Invited, Inviter };

    // The referral rules of the current game session.
    static Referrals& Current();

    // ReferredByUser holds an inviter's id that has not been marked claimed.
    static bool HasBeenInvited(const UserState& state);
    // Fewer rewards claimed than friends listed, counting each friend once and never the
    // player's own id.
    static bool HasInvitedFriend(const UserState& state, const std::string& ownUserId);
    static int DistinctFriends(const UserState& state, const std::string& ownUserId);
    static bool MayClaim(Side side, const UserState& state, const std::string& ownUserId);
    // The welcome reward comes first when both sides have one waiting.
    static Side SideToClaim(const UserState& state) { return HasBeenInvited(state) ? Side::Invited : Side::Inviter; }
    // Gems, as tuned by the operator.
    static int32_t Amount(Side side);

    // done(true): the reward was granted (the item for free, the amount as multiplier), marked
    // claimed in the record and saved with a cloud write. done(false): nothing is waiting on
    // that side, the item is missing, the grant failed or another claim is still being paid;
    // then the record is left as it was.
    using Done = std::function<void(bool claimed)>;
    void Claim(Side side, const Item* item, const std::string& ownUserId, CommerceMethods& commerce,
               std::shared_ptr<CommerceUserService> user, Done done);
    bool Claiming() const { return *claiming_; }

private:
    // Between the payment and its mark the record still shows the reward as waiting. Shared
    // with the payment's completion, which may outlive these rules.
    std::shared_ptr<bool> claiming_ = std::make_shared<bool>(false);
};

}  // namespace plimsy
