#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include "AnalyticsTestSupport.h"
#include "platform/CrashReporter.h"
#include "platform/DateTime.h"
#include "services/local/JsonLinesAnalytics.h"
#include "services/local/JsonLinesCrashReporter.h"
#include "analytics/EventManager.h"
#include "platform/Localization.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

using test::Recorder;
using test::RecorderScope;

LevelDefinition Level() {
    LevelDefinition level;
    level.name = "core_0012";
    level.Id = 1012;
    level.width = 4;
    level.height = 5;
    level.difficulty = Difficulty::Medium;
    return level;
}

GameState Played(int32_t total, int32_t pack = 3, int32_t index = 2) {
    GameState s;
    s.TotalLevelsPlayed = total;
    s.PackId = pack;
    s.LevelPackIndex = index;
    return s;
}

const DateTime kMay14 = DateTime::FromParts(2027, 5, 14);
const std::string kLevelParams = " LevelName=core_0012 LevelId=1012i Width=4i Height=5i Difficulty=Medium";

TEST(EventManagerTest, RecordsOfEachOperation) {
    const AnalyticsItem gemPack{"gem_pack_small", "Invalid", "Gem", 0};
    const AnalyticsItem gem{"gem", "Invalid", "Gem", 0};
    const AnalyticsItem hint{"hint_one_tile", "OneTileHint", "Gem", 50};
    const AdPlacement placement{"DefaultInterstitial", "TestMediation"};
    const struct {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> expected;
    } cases[] = {
        {"sign-up", [] { EventManager::EventSignUp(); }, {"a:sign_up"}},
        {"login", [] { EventManager::EventLogin(); }, {"a:login", "t:login"}},
        {"earn",
         [&] { EventManager::EventEarnVirtualCurrency(gemPack, gem, 100); },
         {"a:earn_virtual_currency VirtualCurrencyName=gem Amount=100i",
          "g:resource Source Gem 100 Invalid gem_pack_small"}},
        {"earn nothing", [&] { EventManager::EventEarnVirtualCurrency(gemPack, gem, 0); }, {}},
        {"spend",
         [&] { EventManager::EventSpendVirtualCurrency(hint); },
         {"a:spend_virtual_currency ItemName=hint_one_tile VirtualCurrencyName=Gem DefaultPrice=50i",
          "g:resource Sink Gem 50 OneTileHint hint_one_tile"}},
        {"spend a free item", [&] { EventManager::EventSpendVirtualCurrency(gem); }, {}},
        {"daily start",
         [] { EventManager::EventLevelStart(Level(), Played(40), "English", GameModeType::Daily, kMay14); },
         {"a:level_start_daily" + kLevelParams + " TotalLevelsPlayed=40i Language=English GameModeType=Daily",
          "g:progression Start Daily May_14 level_2"}},
        {"tutorial start",
         [] { EventManager::EventLevelStart(Level(), Played(3), "Swedish", GameModeType::Core, {}); },
         {"a:level_start" + kLevelParams + " TotalLevelsPlayed=3i Language=Swedish GameModeType=Core",
          "a:tutorial_start_new_3 LevelId=1012i LevelName=core_0012", "g:progression Start tutorial",
          "g:progression Start tutorial level_3", "g:progression Start Core pack_3 level_2"}},
        {"last level",
         [] { EventManager::EventLevelStart(Level(), Played(254), "English", GameModeType::Event, {}); },
         {"a:level_start" + kLevelParams + " TotalLevelsPlayed=254i Language=English GameModeType=Event",
          "g:progression Start Event tier_3 level_2", "g:design reached_last_level 254", "a:reached_last_level"}},
        {"tenth level end",
         [] { EventManager::EventLevelEnd(Level(), 12.5, Played(10), "English", GameModeType::Core, {}); },
         {"a:level_end LevelName=core_0012 LevelId=1012i Success=true TimeSpent=12.500000f Width=4i Height=5i "
          "Difficulty=Medium TotalLevelsPlayed=10i Language=English GameModeType=Core",
          "a:tutorial_ended_new_10 LevelId=1012i LevelName=core_0012", "g:progression Complete tutorial level_10",
          "a:tutorial_new_complete",
          "f:tutorial_completion fb_content_id=tutorial_completed fb_description=Completed all tutorial levels(20) "
          "fb_success=1",
          "t:tutorial_completion success=true tutorial_id=1 content=tutorial_completed",
          "g:progression Complete tutorial", "f:played_10_levels", "a:played_10_levels",
          "t:level_achieved level=10 score=1012", "g:progression Complete Core pack_3 level_2"}},
        {"thirtieth event level end",
         [] { EventManager::EventLevelEnd(Level(), 3, Played(30), "English", GameModeType::Event, {}); },
         {"a:level_end LevelName=core_0012 LevelId=1012i Success=true TimeSpent=3.000000f Width=4i Height=5i "
          "Difficulty=Medium TotalLevelsPlayed=30i Language=English GameModeType=Event",
          "f:played_30_levels", "f:level_achieved", "a:played_30_levels", "t:level_achieved level=30 score=1012",
          "g:progression Complete Event tier_3 level_2", "a:event_completed_level LevelName=core_0012"}},
        {"hint",
         [] {
             Tile tile("A", 1, GridPosition{2, 3});
             EventManager::ActivateHint(Level(), GameModeType::Core, 17, "German", 4, tile);
         },
         {"a:hint_activated" + kLevelParams +
              " TotalLevelsPlayed=17i Language=German GameModeType=Core AlreadyHintedTiles=4i TileX=2i TileY=3i",
          "f:activated_hint", "g:design activated_hint 17"}},
        {"daily unlock",
         [] { EventManager::PayedToUnlockDaily(kMay14); },
         {"a:unlocked_daily_gems Date=5/14/2027", "g:design unlocked_daily_gems"}},
        {"event tier",
         [] { EventManager::PayedToUnlockEventTier("The Meadow", true, 120); },
         {"a:unlocked_event_tier Tier=The Meadow WatchedVideo=True GemsLeft=120i", "g:design unlocked_event_tier"}},
        {"pack",
         [] { EventManager::EventPackCompleted(7); },
         {"a:pack_completed PackId=7i", "g:design pack_completed 7"}},
        {"interstitial",
         [&] { EventManager::EventWatchingInterstitial(placement); },
         {"a:watched_interstitial", "f:watch_interstitial",
          "g:ad Show Interstitial testmediation DefaultInterstitial"}},
        {"banner",
         [&] { EventManager::EventClickedBanner(placement); },
         {"a:clicked_banner", "g:ad Clicked Banner testmediation DefaultInterstitial"}},
        {"ad revenue",
         [] {
             EventManager::EventAdImpression("TestMediation", {AdFormat::RewardedVideo, "free_gems_video_placement",
                                                               "SomeNetwork", 0.012, "USD"});
         },
         {"a:ad_impression ad_platform=TestMediation ad_source=SomeNetwork ad_format=rewarded_video "
          "ad_unit_name=free_gems_video_placement currency=USD value=0.012000f"}},
        {"ad revenue the service could not value",
         [] {
             EventManager::EventAdImpression("TestMediation", {AdFormat::Banner, "DefaultBanner", "SomeNetwork",
                                                               std::numeric_limits<double>::quiet_NaN(), ""});
         },
         {"a:ad_impression ad_platform=TestMediation ad_source=SomeNetwork ad_format=banner "
          "ad_unit_name=DefaultBanner currency=USD value=0.000000f"}},
        {"play", [] { EventManager::EventClickedPlay(); }, {"a:tutorial_begin", "a:tutorial_clicked_play"}},
        {"good rating",
         [] { EventManager::EventRateUsGood(); },
         {"a:rate_us_good_clicked", "f:made_good_rating", "a:property rating=positive_rating", "f:rated"}},
        {"bad rating",
         [] { EventManager::EventRateUsBad(); },
         {"a:rate_us_bad_clicked", "a:property rating=bad_rating"}},
        {"claim", [] { EventManager::EventClaimReward(2); }, {"a:event_claimed_reward RewardTier=2i"}},
        {"ad-free", [] { EventManager::SetAdFreeUser(); }, {"a:property ad_free=ad_free", "g:dimension01 ad_free"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecorderScope scope;
        c.call();
        EXPECT_EQ(scope.r->lines, c.expected);
    }
}

TEST(EventManagerTest, DropsReportsWhileNoServiceIsInstalled) {
    const auto previous = AnalyticsServices::Install({});
    EventManager::EventLevelEnd(Level(), 1, Played(30), "English", GameModeType::Event, {});
    EventManager::EventRateUsGood();
    auto r = std::make_shared<Recorder>();
    AnalyticsServices::Install({r, nullptr, nullptr, nullptr});  // one service only
    EventManager::EventPackCompleted(1);
    EXPECT_EQ(r->lines, std::vector<std::string>{"a:pack_completed PackId=1i"});
    AnalyticsServices::Install(previous);
}

// Tables that only say which locale is selected.
class SelectedLocaleOnly final : public ILocalization {
public:
    explicit SelectedLocaleOnly(std::string code) : code_(std::move(code)) {}
    std::shared_ptr<LocalizationInitOperation> InitializationOperation() override { return op_; }
    std::vector<LocaleInfo> AvailableLocales() const override { return {}; }
    std::string SelectedLocale() const override { return code_; }
    bool SetSelectedLocale(std::string_view) override { return false; }
    Signal<const std::string&>& SelectedLocaleChanged() override { return changed_; }
    void GetLocalizedString(std::string_view, std::string_view, std::vector<std::string>, TextCallback done) override {
        done("");
    }

private:
    std::string code_;
    std::shared_ptr<LocalizationInitOperation> op_ = std::make_shared<LocalizationInitOperation>();
    Signal<const std::string&> changed_;
};

TEST(EventManagerTest, DatesAreWrittenInTheCultureOfTheSelectedLocale) {
    // The machine in the zone furthest ahead of UTC, where a date written at its midnight or in
    // local time comes out a day off, and set to German, which no row below may borrow.
    std::unique_ptr<icu::TimeZone> machineZone(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Pacific/Kiritimati"));
    const icu::Locale machineLocale = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getGerman(), status);
    ASSERT_TRUE(U_SUCCESS(status));
    const struct {
        std::optional<std::string> locale;  // none: no tables installed
        std::string may14, shortDate, february3;
    } cases[] = {
        {std::nullopt, "May_14", "5/14/2027", "February_03"},
        {"en", "May_14", "5/14/2027", "February_03"},
        {"de", "Mai_14", "14.05.2027", "Februar_03"},
        {"fr", "mai_14", "14/05/2027", "février_03"},
        {"sv", "maj_14", "2027-05-14", "februari_03"},
        {"no", "mai_14", "14.05.2027", "februar_03"},
        {"es", "mayo_14", "14/5/2027", "febrero_03"},
        // ICU would write a code it has no data for in the machine's locale.
        {"xx", "May_14", "5/14/2027", "February_03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.value_or("no tables"));
        ScopedSession session;
        if (c.locale) Localization::Install(std::make_shared<SelectedLocaleOnly>(*c.locale));
        RecorderScope scope;
        EventManager::EventLevelStart(Level(), Played(40), "English", GameModeType::Daily, kMay14);
        EventManager::PayedToUnlockDaily(kMay14);
        ASSERT_EQ(scope.r->lines.size(), 4u);
        EXPECT_EQ(scope.r->lines[1], "g:progression Start Daily " + c.may14 + " level_2");
        EXPECT_EQ(scope.r->lines[2], "a:unlocked_daily_gems Date=" + c.shortDate);
        EXPECT_EQ(EventManager::DailyProgressionName(DateTime::FromParts(2027, 2, 3)), c.february3);
    }
    icu::TimeZone::adoptDefault(machineZone.release());
    icu::Locale::setDefault(machineLocale, status);
}

std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& path) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

TEST(JsonLinesSinksTest, OneObjectPerLineInEachServicesFile) {
    ScopedSession session;
    const auto folder = std::filesystem::temp_directory_path() / ("plimsy-analytics-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Clock::SetOverride(DateTime::FromParts(2027, 5, 14, 9, 30, 0));
    const auto previous = AnalyticsServices::Install(JsonLinesAnalytics::Open((folder / "user").string()));
    EventManager::EventLevelEnd(Level(), 2.25, Played(5), "English", GameModeType::Core, {});
    EventManager::EventRateUsBad();
    AnalyticsServices::Install(previous);

    const auto analytics = ReadLines(folder / "user" / JsonLinesAnalytics::kAnalyticsFile);
    ASSERT_EQ(analytics.size(), 5u);
    EXPECT_EQ(analytics[0]["time"], "2027-05-14T09:30:00.0000000Z");
    EXPECT_EQ(analytics[0]["type"], "event");
    EXPECT_EQ(analytics[0]["name"], "level_end");
    EXPECT_EQ(analytics[0]["parameters"]["LevelId"], 1012);
    EXPECT_EQ(analytics[0]["parameters"]["TimeSpent"], 2.25);
    EXPECT_EQ(analytics[0]["parameters"]["Success"], "true");
    EXPECT_EQ(analytics[0]["parameters"].begin().key(), "LevelName") << "parameters keep their order on disk";
    EXPECT_EQ(analytics[1]["name"], "tutorial_ended_new_5");
    EXPECT_EQ(analytics[2]["name"], "played_5_levels");
    EXPECT_EQ(analytics[4]["type"], "user_property");
    EXPECT_EQ(analytics[4]["value"], "bad_rating");

    const auto game = ReadLines(folder / "user" / JsonLinesAnalytics::kGameAnalyticsFile);
    ASSERT_EQ(game.size(), 2u);
    EXPECT_EQ(game[0]["type"], "progression");
    EXPECT_EQ(game[0]["status"], "Complete");
    EXPECT_EQ(game[1]["names"], (nlohmann::ordered_json{"Core", "pack_3", "level_2"}));
    const auto attribution = ReadLines(folder / "user" / JsonLinesAnalytics::kAttributionFile);
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["values"], (nlohmann::ordered_json{{"level", "5"}, {"score", "1012"}}));
    const auto appEvents = ReadLines(folder / "user" / JsonLinesAnalytics::kAppEventsFile);
    ASSERT_EQ(appEvents.size(), 1u);
    EXPECT_EQ(appEvents[0]["name"], "played_5_levels");

    auto reporter = JsonLinesCrashReporter::Install((folder / "user").string());
    CrashReporter::SetUserId("user-7");
    CrashReporter::Report("Level \"9\" missing\nfallback used");
    const auto crashes = ReadLines(folder / "user" / JsonLinesCrashReporter::kFile);
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0]["type"], "non_fatal");
    EXPECT_EQ(crashes[0]["userId"], "user-7");
    EXPECT_EQ(crashes[0]["message"], "Level \"9\" missing\nfallback used");

    Clock::ClearOverride();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace plimsy
