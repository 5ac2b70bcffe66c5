#include "../economy/EconomyTestSupport.h"
#include "AdTestSupport.h"
#include "engagement/FreeGemsVideoOffer.h"
#include "platform/Log.h"

#include <optional>

namespace plimsy {
namespace {

class RewardedVideoTest : public test::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        SetRemote({{"gems_watching_video", "40"}});
        UserMethods::Instance().State().HasPermanentAdsFree = true;  // videos stay offered anyway
        Start();
        offer.emplace(*manager, commerce.commerce, reward, [this] { ++claims; });
    }
    test::CommerceFixture commerce{100};
    const Item& reward = test::Shipped().Get(FreeGemsVideoOffer::kRewardItem);
    int claims = 0;
    std::optional<FreeGemsVideoOffer> offer;
};

TEST_F(RewardedVideoTest, WatchedToTheEndPaysOnceAndClaimsAfterTheVideoCloses) {
    ASSERT_TRUE(FreeGemsVideoOffer::CanOffer(*manager));
    EXPECT_EQ(FreeGemsVideoOffer::AmountText(), "+40");
    offer->WatchVideo();
    queue.Drain();
    EXPECT_TRUE(manager->RewardedVideoVisible());
    EXPECT_TRUE(manager->AdVisible());
    EXPECT_EQ(network->View().rewardedPlacement, "free_gems_video_placement");

    Frames(5);  // the countdown ends: paid, but the video is still open
    EXPECT_EQ(commerce.commerce.GemWallet().Amount(), 140);
    EXPECT_EQ(manager->OnRewardedVideoSuccess.ListenerCount(), 0u);
    EXPECT_TRUE(offer->ClaimPending());
    offer->Update();
    EXPECT_EQ(claims, 0);

    network->CloseRewardedVideo();
    queue.Drain();
    EXPECT_FALSE(manager->RewardedVideoVisible());
    offer->Update();
    offer->Update();
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(analytics->ads, (std::vector<test::AdEventRecord>{{AdAction::Show, AdType::RewardedVideo, "testnetwork",
                                                                 "free_gems_video_placement"}}));
}

TEST_F(RewardedVideoTest, ClosedEarlyPaysNothingAndLeavesNoHandlerBehind) {
    offer->WatchVideo();
    queue.Drain();
    Frames(3);
    network->CloseRewardedVideo();
    queue.Drain();
    EXPECT_FALSE(offer->Watching());
    EXPECT_EQ(manager->OnRewardedVideoSuccess.ListenerCount(), 0u);

    // Another screen's video that pays must not pay this offer->
    Frames(1);
    int otherRewards = 0;
    ScopedConnection other = manager->OnRewardedVideoSuccess.Connect([&] { ++otherRewards; });
    manager->ShowRewardedVideo("missed_daily_video_placement");
    Frames(6);
    EXPECT_EQ(otherRewards, 1);
    EXPECT_EQ(commerce.commerce.GemWallet().Amount(), 100);
    EXPECT_EQ(claims, 0);
}

TEST_F(RewardedVideoTest, AvailabilityAndShowFailure) {
    LogCapture log;
    EXPECT_TRUE(manager->IsRewardedVideoAvailable(""));
    network->Options().cappedPlacements.insert("free_gems_video_placement");
    EXPECT_FALSE(FreeGemsVideoOffer::CanOffer(*manager));
    EXPECT_TRUE(log.Contains("video not available"));
    EXPECT_TRUE(manager->IsRewardedVideoAvailable("event_skip_timer_placement"));

    offer->WatchVideo();  // capped: the show fails and the offer lets go
    queue.Drain();
    EXPECT_FALSE(manager->RewardedVideoVisible());
    EXPECT_FALSE(offer->Watching());
}

}  // namespace
}  // namespace plimsy
