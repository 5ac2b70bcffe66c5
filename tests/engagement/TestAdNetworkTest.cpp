#include <gtest/gtest.h>

#include <vector>

#include "AdTestSupport.h"

namespace plimsy {
namespace {

using E = AdMediationEventType;

struct NetworkFixture : ::testing::Test {
    test::ManualQueue queue;
    TestAdNetwork network{queue};
    std::vector<AdMediationEvent> events;
    int announcements = 0;
    ScopedConnection changed = network.OnStateChanged.Connect([this](const TestAdView&) { ++announcements; });

    NetworkFixture() {
        network.SetListener([this](const AdMediationEvent& e) { events.push_back(e); });
    }
    std::vector<E> Types() {
        std::vector<E> t;
        for (const auto& e : events) t.push_back(e.type);
        events.clear();
        return t;
    }
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.5) network.Update(0.5);
        queue.Drain();
    }
};

TEST_F(NetworkFixture, NothingFillsBeforeInitAndFillsTakeTheirDelay) {
    network.LoadInterstitial();
    EXPECT_TRUE(events.empty());  // answers come through the queue, never inside the call
    queue.Drain();
    EXPECT_EQ(Types(), std::vector<E>{E::InterstitialLoadFailed});

    network.Init("5f3c9e1a");
    network.LoadInterstitial();
    Run(0.5);
    EXPECT_FALSE(network.IsInterstitialReady());
    EXPECT_FALSE(network.IsRewardedVideoAvailable());
    Run(0.5);
    EXPECT_TRUE(network.IsInterstitialReady());
    EXPECT_TRUE(network.IsRewardedVideoAvailable());
    EXPECT_EQ(Types(), (std::vector<E>{E::InterstitialReady, E::RewardedVideoAvailabilityChanged}));
    EXPECT_GT(announcements, 0);
}

TEST_F(NetworkFixture, InterstitialStaysUntilClosed) {
    network.Init("k");
    network.LoadInterstitial();
    Run(1);
    Types();
    network.ShowInterstitial("DailyLevelCompleteInterstital");
    Run(60);
    EXPECT_EQ(network.View().interstitial, TestAdState::Showing);
    EXPECT_EQ(network.View().interstitialPlacement, "DailyLevelCompleteInterstital");
    network.CloseInterstitial();
    queue.Drain();
    EXPECT_EQ(Types(), (std::vector<E>{E::InterstitialOpened, E::InterstitialShowSucceeded, E::InterstitialClosed}));
    EXPECT_EQ(network.View().interstitial, TestAdState::None);

    network.ShowInterstitial("");  // nothing loaded
    network.Options().cappedPlacements.insert("capped");
    network.ShowInterstitial("capped");
    queue.Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].error, "no ad ready");
    EXPECT_EQ(events[1].error, "placement capped");
}

TEST_F(NetworkFixture, RewardedVideoCountsDownAndPaysOnlyAtTheEnd) {
    network.Options().rewardedVideoSeconds = 3;
    network.Init("k");
    Run(1);
    Types();
    network.ShowRewardedVideo("free_gems_video_placement");
    Run(2);
    EXPECT_DOUBLE_EQ(network.View().rewardedSecondsLeft, 1.0);
    EXPECT_FALSE(network.View().rewardEarned);
    Run(1);
    EXPECT_TRUE(network.View().rewardEarned);
    network.CloseRewardedVideo();
    queue.Drain();
    EXPECT_EQ(Types(),
              (std::vector<E>{E::RewardedVideoAvailabilityChanged, E::RewardedVideoOpened, E::RewardedVideoStarted,
                              E::RewardedVideoEnded, E::RewardedVideoRewarded, E::RewardedVideoClosed}));

    // The next one fills on its own; closed early it pays nothing.
    Run(1);
    ASSERT_TRUE(network.IsRewardedVideoAvailable());
    Types();
    network.ShowRewardedVideo("p");
    Run(2.5);
    network.CloseRewardedVideo();
    queue.Drain();
    EXPECT_EQ(Types(), (std::vector<E>{E::RewardedVideoAvailabilityChanged, E::RewardedVideoOpened,
                                       E::RewardedVideoStarted, E::RewardedVideoClosed}));
}

TEST_F(NetworkFixture, ConfiguredFailuresAndPause) {
    network.Options().bannerFills = false;
    network.Options().rewardedVideoFills = false;
    network.Init("k");
    network.LoadBanner(BannerSize::Adaptive, BannerPosition::Bottom, "b");
    network.OnApplicationPause(true);
    Run(5);
    EXPECT_TRUE(events.empty());  // paused: nothing moves
    network.OnApplicationPause(false);
    Run(1);
    EXPECT_EQ(Types(), (std::vector<E>{E::BannerLoadFailed, E::RewardedVideoAvailabilityChanged}));
    EXPECT_FALSE(network.IsRewardedVideoAvailable());
    network.ShowRewardedVideo("p");
    queue.Drain();
    EXPECT_EQ(Types(), std::vector<E>{E::RewardedVideoShowFailed});
}

TEST_F(NetworkFixture, EventsForAListenerThatWentAwayAreDropped) {
    auto shortLived = std::make_unique<TestAdNetwork>(queue);
    int heard = 0;
    shortLived->SetListener([&](const AdMediationEvent&) { ++heard; });
    shortLived->LoadInterstitial();
    shortLived.reset();
    queue.Drain();
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace plimsy
