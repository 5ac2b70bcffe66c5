#include <optional>

#include "AdTestSupport.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

using test::AdEventRecord;
using test::AdsTest;

class InterstitialRulesTest : public AdsTest {};

TEST_F(InterstitialRulesTest, LevelCompletionsRequestInterstitialsByTheRules) {
    // Defaults: 6 core levels before ads, 5 minutes between interstitials, fallback after 5.
    const struct {
        const char* name;
        int32_t coreLevels;
        bool adFree;
        bool deactivated;
        std::optional<double> priorAdMinutesAgo;  // none: no interstitial since the start
        GameModeType mode;
        int completions;
        std::vector<bool> shown;  // per completion
        std::string placement;    // of the last one shown
    } cases[] = {
        {"below the level threshold", 5, false, false, {}, GameModeType::Core, 1, {false}, ""},
        {"below the threshold, daily", 5, false, false, {}, GameModeType::Daily, 1, {false}, ""},
        {"below the threshold, event", 5, false, false, {}, GameModeType::Event, 1, {false}, ""},
        {"first after the start", 6, false, false, {}, GameModeType::Core, 1, {true}, "DefaultInterstitial"},
        {"inside the minimum time", 10, false, false, 1.0, GameModeType::Core, 1, {false}, ""},
        {"fallback count reached inside the minimum time",
         10,
         false,
         false,
         0.5,
         GameModeType::Core,
         6,
         {false, false, false, false, true, false},
         "DefaultInterstitial"},
        {"minimum time passed", 10, false, false, 6.0, GameModeType::Core, 1, {true}, "DefaultInterstitial"},
        {"exactly the minimum time", 10, false, false, 5.0, GameModeType::Core, 1, {true}, "DefaultInterstitial"},
        {"ad-free owner", 50, true, false, {}, GameModeType::Core, 6, {false, false, false, false, false, false}, ""},
        {"ad-free owner, daily", 50, true, false, {}, GameModeType::Daily, 1, {false}, ""},
        {"ads deactivated", 50, false, true, {}, GameModeType::Core, 6, {false, false, false, false, false, false}, ""},
        {"ads deactivated, event", 50, false, true, {}, GameModeType::Event, 1, {false}, ""},
        {"daily ignores the minimum time",
         10,
         false,
         false,
         1.0,
         GameModeType::Daily,
         1,
         {true},
         "DailyLevelCompleteInterstital"},
        {"event ignores the minimum time",
         10,
         false,
         false,
         1.0,
         GameModeType::Event,
         1,
         {true},
         "EventLevelCompleteInterstitial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        network = std::make_shared<TestAdNetwork>(queue);
        SetRemote({{"ads_deactivated", c.deactivated ? "true" : "false"}});
        SetCoreLevels(c.coreLevels);
        Start();
        if (c.priorAdMinutesAgo) {
            ASSERT_TRUE(CompleteLevel(GameModeType::Core));
            Wait(*c.priorAdMinutesAgo - (manager->RunningTime() - manager->InterstitialLastTime()) / 60);
        }
        UserMethods::Instance().State().HasPermanentAdsFree = c.adFree;
        analytics->ads.clear();
        std::vector<bool> shown;
        for (int i = 0; i < c.completions; ++i) shown.push_back(CompleteLevel(c.mode));
        EXPECT_EQ(shown, c.shown);
        if (!c.placement.empty()) {
            ASSERT_FALSE(analytics->ads.empty());
            EXPECT_EQ(analytics->ads.back(),
                      (AdEventRecord{AdAction::Show, AdType::Interstitial, "testnetwork", c.placement}));
        }
    }
}

TEST_F(AdsTest, FallbackAndTimeGapWorkTogetherOverASession) {
    SetCoreLevels(10);
    Start();
    ASSERT_TRUE(CompleteLevel(GameModeType::Core));  // the first one, at once
    EXPECT_GT(manager->InterstitialLastTime(), 0);
    // Levels a minute apart: the fifth after the last interstitial brings the next.
    std::vector<bool> shown;
    for (int i = 0; i < 5; ++i) {
        Wait(0.9);
        shown.push_back(CompleteLevel(GameModeType::Core));
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, true}));
    // Six minutes later one shows at once, and the level counter starts over.
    Wait(6);
    EXPECT_TRUE(CompleteLevel(GameModeType::Core));
    EXPECT_EQ(manager->LevelsCompletedSinceLastVideo(), 0);
}

TEST_F(AdsTest, RemoteThresholdsAreReadAsConfigured) {
    // 2.5 minutes is 150 seconds; 6.9 levels count as 6; the fallback after 2.
    SetRemote({{"time_between_interstitial", "2.5"},
               {"interstitial_ad_level_enabled", "6.9"},
               {"completedLevelsBeforeAd", "2.7"}});
    SetCoreLevels(6);
    Start();
    EXPECT_TRUE(manager->IsAdsAvailable());
    ASSERT_TRUE(CompleteLevel(GameModeType::Core));
    Wait((manager->InterstitialLastTime() + 149 - manager->RunningTime()) / 60);
    EXPECT_FALSE(manager->CanShowInterstitialAds());
    Wait(1.5 / 60);
    EXPECT_TRUE(manager->CanShowInterstitialAds());
    Wait(-1.0);  // back inside the gap: the fallback of two levels applies
    EXPECT_EQ(std::vector<bool>({CompleteLevel(GameModeType::Core), CompleteLevel(GameModeType::Core)}),
              std::vector<bool>({false, true}));
}

TEST_F(AdsTest, InterstitialWithoutFillTurnsIntoALoadAndFailuresClearVisibility) {
    network->Options().interstitialFills = false;
    SetCoreLevels(10);
    Start();
    const int loads = network->InterstitialLoadRequests();
    EXPECT_FALSE(CompleteLevel(GameModeType::Core));
    EXPECT_FALSE(manager->InterstitialVisible());
    EXPECT_EQ(network->InterstitialLoadRequests(), loads + 1);
    EXPECT_EQ(manager->InterstitialLastTime(), 0);

    // A named placement the service cannot show: visible while asked, cleared by the failure.
    manager->LevelCompleteTryShowAd(GameModeType::Daily);
    EXPECT_TRUE(manager->InterstitialVisible());
    queue.Drain();
    EXPECT_FALSE(manager->InterstitialVisible());

    // A capped placement shows nothing at all.
    network->Options().cappedPlacements.insert("EventLevelCompleteInterstitial");
    manager->LevelCompleteTryShowAd(GameModeType::Event);
    EXPECT_FALSE(manager->InterstitialVisible());
}

TEST_F(AdsTest, InterstitialClickIsReportedWithItsPlacement) {
    LogCapture log;
    SetCoreLevels(10);
    Start();
    manager->LevelCompleteTryShowAd(GameModeType::Daily);
    queue.Drain();
    EXPECT_TRUE(log.Contains("Show Interstitial DailyLevelCompleteInterstital"));
    network->ClickInterstitial();
    queue.Drain();
    ASSERT_EQ(analytics->ads.size(), 2u);
    EXPECT_EQ(analytics->ads[1],
              (AdEventRecord{AdAction::Clicked, AdType::Interstitial, "testnetwork", "DailyLevelCompleteInterstital"}));
    EXPECT_EQ(manager->CurrentPlacement(), "");
}

TEST_F(AdsTest, BannerVisibilityFollowsLevelsOwnershipAndSwitch) {
    const struct {
        int32_t coreLevels;
        bool adFree;
        bool deactivated;
        bool canShow;
    } cases[] = {
        {5, false, false, false},
        {6, false, false, true},
        {40, true, false, false},
        {40, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coreLevels << " levels, adFree " << c.adFree << ", off " << c.deactivated);
        TearDown();
        SetUp();
        network = std::make_shared<TestAdNetwork>(queue);
        SetRemote({{"ads_deactivated", c.deactivated ? "1" : "0"}});
        SetCoreLevels(c.coreLevels);
        UserMethods::Instance().State().HasPermanentAdsFree = c.adFree;
        Start();
        EXPECT_EQ(manager->CanShowBannerAds(), c.canShow);
        manager->ShowBanner();
        Frames(1);
        EXPECT_EQ(manager->BannerVisible(), c.canShow);
        EXPECT_EQ(network->View().banner == TestAdState::Showing, c.canShow);
    }
}

TEST_F(AdsTest, BannerLoadsShowsHidesAndRetriesFailedLoads) {
    SetCoreLevels(10);
    Start();
    manager->ShowBanner();
    EXPECT_TRUE(manager->BannerVisible());
    EXPECT_TRUE(manager->AdVisible());
    EXPECT_FALSE(manager->BannerLoaded());
    Frames(1);
    EXPECT_TRUE(manager->BannerLoaded());
    EXPECT_EQ(network->View().banner, TestAdState::Showing);

    manager->HideBanner();
    EXPECT_FALSE(manager->BannerVisible());
    EXPECT_EQ(network->View().banner, TestAdState::Ready);
    const int loads = network->BannerLoadRequests();
    manager->ShowBanner();  // already loaded: shown again without a new load
    EXPECT_EQ(network->View().banner, TestAdState::Showing);
    EXPECT_EQ(network->BannerLoadRequests(), loads);

    network->ClickBanner();
    queue.Drain();
    EXPECT_EQ(analytics->ads.back(), (AdEventRecord{AdAction::Clicked, AdType::Banner, "testnetwork", ""}));

    manager->DestroyBanner();
    EXPECT_FALSE(manager->BannerVisible());
    EXPECT_EQ(network->View().banner, TestAdState::None);

    network->Options().bannerFills = false;
    manager->LoadBanner("board_banner");
    EXPECT_EQ(manager->CurrentPlacement(), "board_banner");
    Frames(3);  // each failure asks again at once; fills take a second each
    EXPECT_GE(network->BannerLoadRequests(), loads + 3);
    EXPECT_FALSE(manager->BannerLoaded());
    network->Options().bannerFills = true;
    Frames(1);
    EXPECT_TRUE(manager->BannerLoaded());
}

TEST_F(AdsTest, EveryAdShownReportsWhatItEarned) {
    SetCoreLevels(10);
    Start();
    manager->ShowBanner();
    Frames(1);
    EXPECT_EQ(revenue->impressions, std::vector<std::string>{"banner DefaultBanner 0.000400"});
    EXPECT_EQ(revenue->last, (AnalyticsParameters{{"ad_platform", std::string("TestNetwork")},
                                                  {"ad_source", std::string("TestNetwork")},
                                                  {"ad_format", std::string("banner")},
                                                  {"ad_unit_name", std::string("DefaultBanner")},
                                                  {"currency", std::string("USD")},
                                                  {"value", 0.0004}}));
    // Hidden and shown again it is the same ad; a minute on screen brings the next one.
    manager->HideBanner();
    manager->ShowBanner();
    Frames(59);
    EXPECT_EQ(revenue->impressions.size(), 1u);
    Frames(1);
    EXPECT_EQ(revenue->impressions.size(), 2u);
    manager->HideBanner();

    ASSERT_TRUE(CompleteLevel(GameModeType::Core));
    ASSERT_TRUE(CompleteLevel(GameModeType::Daily));
    manager->ShowRewardedVideo("free_gems_video_placement");
    queue.Drain();
    EXPECT_EQ(revenue->impressions,
              (std::vector<std::string>{"banner DefaultBanner 0.000400", "banner DefaultBanner 0.000400",
                                        "interstitial DefaultInterstitial 0.006000",
                                        "interstitial DailyLevelCompleteInterstital 0.006000",
                                        "rewarded_video free_gems_video_placement 0.012000"}));

    // Reports still on their way when the manager goes are not sent.
    network->CloseRewardedVideo();
    Frames(network->Options().fillDelaySeconds);
    manager->ShowRewardedVideo("event_skip_timer_placement");
    manager.reset();
    queue.Drain();
    EXPECT_EQ(revenue->impressions.size(), 5u);
}

TEST_F(AdsTest, StartupGivesConsentWhenTermsAreAcceptedAndPassesUserIds) {
    Start();
    EXPECT_TRUE(manager->Instantiated());
    EXPECT_TRUE(network->Initialised());
    EXPECT_EQ(network->AppKey(), AdMediationManager::APP_KEY);
    EXPECT_FALSE(network->Consent());
    EXPECT_FALSE(network->IntegrationValidated());  // not the test environment
    EXPECT_EQ(network->DynamicUserId(), "ErrorUser");
    EXPECT_EQ(network->UserId(), "");
    UserMethods::Instance().OnSignedIn.Invoke(CloudAccount{"user-42", "", 0, true});
    EXPECT_EQ(network->UserId(), "user-42");
    UserMethods::Instance().AcceptTerms();
    EXPECT_TRUE(network->Consent());

    manager->OnApplicationPause(true);
    EXPECT_TRUE(network->Paused());
}

TEST_F(AdsTest, AcceptedTermsGiveConsentAtOnce) {
    UserMethods::Instance().State().AcceptedTerms = true;
    Start();
    EXPECT_TRUE(network->Consent());
}

}  // namespace
}  // namespace plimsy
