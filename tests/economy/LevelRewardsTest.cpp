// The level-complete gifts without a screen: which one is due, what it is worth and that paying
// it grants the gems once, into the commerce the rules were given.
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "economy/LevelRewards.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

TEST(LevelRewards, DueGiftDependsOnModePackAndGoal) {
    struct Case {
        const char* name;
        GameModeType mode;
        bool packUnpaid, goal;
        LevelReward due;
    };
    const Case cases[] = {
        {"core pack", GameModeType::Core, true, false, LevelReward::Pack},
        {"pack before goal", GameModeType::Core, true, true, LevelReward::Pack},
        {"daily pack", GameModeType::Daily, true, false, LevelReward::DailyPack},
        {"goal after the pack was paid", GameModeType::Core, false, true, LevelReward::BrillianceGoal},
        {"event tier pays no pack gift", GameModeType::Event, true, false, LevelReward::None},
        {"event tier still pays the goal", GameModeType::Event, true, true, LevelReward::BrillianceGoal},
        {"nothing", GameModeType::Daily, false, false, LevelReward::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LevelRewards::Due(c.mode, c.packUnpaid, c.goal), c.due);
    }
}

class LevelRewardsPay : public ::testing::Test {
protected:
    LevelRewardsPay() {
        LevelRewards& rewards = LevelRewards::Current();
        rewards.commerce = &shop.commerce;
        rewards.items = {&shop.Get("pack_complete_gems"), &shop.Get("daily_complete_gems"),
                         &shop.Get("brilliance_goal_gems")};
    }
    int32_t Gems() { return shop.commerce.GemWallet().Amount(); }

    ScopedSession session;
    test::CommerceFixture shop{10, 0};
};

TEST_F(LevelRewardsPay, EachGiftPaysItsAmountOnce) {
    struct Case {
        LevelReward reward;
        int32_t gems;  // the built-in tuning
    };
    for (const Case& c :
         {Case{LevelReward::Pack, 200}, Case{LevelReward::DailyPack, 20}, Case{LevelReward::BrillianceGoal, 30}}) {
        const int32_t before = Gems();
        const int saves = shop.user->saves;
        EXPECT_EQ(LevelRewards::Amount(c.reward), c.gems);
        EXPECT_TRUE(LevelRewards::Current().Pay(c.reward));
        EXPECT_EQ(Gems() - before, c.gems);
        EXPECT_EQ(shop.user->state.GemWalletAmount, Gems());
        EXPECT_EQ(shop.user->saves, saves + 1);
    }
}

TEST_F(LevelRewardsPay, NoGiftOrAMissingItemPaysNothing) {
    EXPECT_FALSE(LevelRewards::Current().Pay(LevelReward::None));
    LevelRewards::Current().items.brillianceGoal = nullptr;
    EXPECT_FALSE(LevelRewards::Current().Pay(LevelReward::BrillianceGoal));
    EXPECT_EQ(Gems(), 10);
    EXPECT_EQ(shop.user->saves, 0);
}

TEST(LevelRewardsSession, EachSessionStartsWithoutItems) {
    {
        ScopedSession session;
        test::CommerceFixture shop;
        LevelRewards::Current().items.pack = &shop.Get("pack_complete_gems");
        EXPECT_NE(LevelRewards::Current().ItemFor(LevelReward::Pack), nullptr);
    }
    ScopedSession next;
    EXPECT_EQ(LevelRewards::Current().ItemFor(LevelReward::Pack), nullptr);
    EXPECT_EQ(LevelRewards::Current().commerce, nullptr);
}

}  // namespace
}  // namespace plimsy
