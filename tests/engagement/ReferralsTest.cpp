// Invitation rewards without a screen: who has a reward waiting, and a claim that pays exactly
// once, marks the record only after the payment and leaves it untouched when nothing was paid.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../economy/EconomyTestSupport.h"
#include "engagement/Referrals.h"
#include "platform/Session.h"
#include "state/UserState.h"

namespace plimsy {
namespace {

TEST(Referrals, WaitingRewardsForTheFriendAndTheInviter) {
    struct Case {
        const char* name;
        std::optional<std::string> referredBy;
        std::vector<std::string> friends;
        int32_t claimed;
        bool invited, inviter;
    };
    const std::vector<Case> cases = {
        {"nothing", std::nullopt, {}, 0, false, false},
        {"invited", "abc", {}, 0, true, false},
        {"welcome claimed, no friends", "claimed_abc", {}, 0, false, false},
        {"bare claimed mark", "claimed", {}, 0, false, false},
        {"empty inviter", "", {}, 0, false, false},
        {"one friend listed twice", std::nullopt, {"f1", "f1"}, 0, false, true},
        {"that friend claimed", std::nullopt, {"f1", "f1"}, 1, false, false},
        {"three friends, one claimed", std::nullopt, {"f1", "f2", "f3"}, 1, false, true},
        {"three friends, all claimed", std::nullopt, {"f1", "f2", "f3"}, 3, false, false},
        {"only the player's own id", std::nullopt, {"me"}, 0, false, false},
        {"both sides", "abc", {"f1"}, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserState state;
        state.ReferredByUser = c.referredBy;
        state.ReferredFriends = c.friends;
        state.RewardClaimed = c.claimed;
        EXPECT_EQ(Referrals::HasBeenInvited(state), c.invited);
        EXPECT_EQ(Referrals::HasInvitedFriend(state, "me"), c.inviter);
        EXPECT_EQ(Referrals::MayClaim(Referrals::Side::Invited, state, "me"), c.invited);
        EXPECT_EQ(Referrals::MayClaim(Referrals::Side::Inviter, state, "me"), c.inviter);
        // The welcome comes first when both are waiting.
        EXPECT_EQ(Referrals::SideToClaim(state), c.invited ? Referrals::Side::Invited : Referrals::Side::Inviter);
    }
}

// Holds every save's completion until the test lets it go, as a cloud write would.
class SlowSavingUser : public test::FakeUser {
public:
    std::vector<std::function<void()>> pending;
    void UpdateUserState(bool updateCloud, std::function<void()> onComplete) override {
        FakeUser::UpdateUserState(updateCloud, nullptr);
        if (onComplete) pending.push_back(std::move(onComplete));
    }
    void FinishSaves() {
        auto done = std::move(pending);
        pending.clear();
        for (auto& f : done) f();
    }
};

class ReferralClaim : public ::testing::Test {
protected:
    ReferralClaim() {
        user->state.GemWalletAmount = 10;
        commerce.Attach(user, nullptr);
        commerce.SetupWallets();
    }
    int32_t Gems() { return commerce.GemWallet().Amount(); }
    // The claim's answer, none while it is still being paid.
    std::optional<bool> Claim(Referrals::Side side, const Item* item) {
        auto answer = std::make_shared<std::optional<bool>>();
        Referrals::Current().Claim(side, item, "me", commerce, user, [answer](bool claimed) { *answer = claimed; });
        last = answer;
        return *answer;
    }

    ScopedSession session;
    std::shared_ptr<SlowSavingUser> user = std::make_shared<SlowSavingUser>();
    CommerceMethods commerce;
    const Item* reward = &test::Shipped().Get(Referrals::kRewardItemName);
    std::shared_ptr<std::optional<bool>> last;
};

TEST_F(ReferralClaim, EachSidePaysOnceAndIsMarkedOnlyAfterThePayment) {
    struct Case {
        Referrals::Side side;
        int32_t gems;  // the built-in tuning
    };
    for (const Case& c : {Case{Referrals::Side::Invited, 300}, Case{Referrals::Side::Inviter, 500}}) {
        user->state.ReferredByUser = "friend-1";
        user->state.ReferredFriends = {"f1"};
        user->state.RewardClaimed = 0;
        const int32_t before = Gems();
        const int cloudSaves = user->cloudSaves;

        EXPECT_EQ(Claim(c.side, reward), std::nullopt);
        const auto first = last;
        // Paid, but the payment's save has not finished: the record still shows the reward
        // waiting, and a second tap must not pay again.
        EXPECT_EQ(Gems() - before, c.gems);
        EXPECT_TRUE(Referrals::MayClaim(c.side, user->state, "me"));
        EXPECT_TRUE(Referrals::Current().Claiming());
        EXPECT_EQ(Claim(c.side, reward), false);
        EXPECT_EQ(Gems() - before, c.gems);

        user->FinishSaves();
        user->FinishSaves();
        EXPECT_EQ(*first, std::optional<bool>(true));
        EXPECT_FALSE(Referrals::MayClaim(c.side, user->state, "me"));
        if (c.side == Referrals::Side::Invited) {
            EXPECT_EQ(user->state.ReferredByUser, "claimed_friend-1");
            EXPECT_EQ(user->state.RewardClaimed, 0);
        } else {
            EXPECT_EQ(user->state.ReferredByUser, "friend-1");
            EXPECT_EQ(user->state.RewardClaimed, 1);
        }
        // The payment's save and the mark's save both go to the cloud.
        EXPECT_EQ(user->cloudSaves - cloudSaves, 2);

        // Claimed: nothing more to pay.
        EXPECT_EQ(Claim(c.side, reward), false);
        EXPECT_EQ(Gems() - before, c.gems);
    }
}

TEST_F(ReferralClaim, NothingPaidMeansNothingMarked) {
    user->state.ReferredByUser = "friend-1";
    user->state.ReferredFriends = {"me"};  // the player's own id is no friend

    EXPECT_EQ(Claim(Referrals::Side::Invited, nullptr), false);
    EXPECT_EQ(Claim(Referrals::Side::Inviter, reward), false);
    EXPECT_EQ(Gems(), 10);
    EXPECT_EQ(user->state.ReferredByUser, "friend-1");
    EXPECT_EQ(user->state.RewardClaimed, 0);
    EXPECT_EQ(user->saves, 0);
    EXPECT_FALSE(Referrals::Current().Claiming());

    // The failed attempt held nothing back: the welcome can still be claimed.
    EXPECT_EQ(Claim(Referrals::Side::Invited, reward), std::nullopt);
    user->FinishSaves();
    user->FinishSaves();
    EXPECT_EQ(*last, std::optional<bool>(true));
    EXPECT_EQ(Gems(), 310);
}

}  // namespace
}  // namespace plimsy
