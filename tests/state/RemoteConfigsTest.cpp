// The remote configuration table, its registration, typed reads and the structured values.
#include <gtest/gtest.h>

#include <set>

#include "state/RemoteConfigs.h"
#include "StateTestSupport.h"
#include "platform/Log.h"
#include "services/local/LocalRemoteConfig.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

class RemoteConfigsTest : public ::testing::Test {
protected:
    ScopedSession session_;

    std::shared_ptr<LocalRemoteConfig> InstallLocal() {
        auto service = std::make_shared<LocalRemoteConfig>();
        RemoteConfigs::Install(service);
        RemoteConfigs::RegisterDefaults();
        return service;
    }
};

// Every key in table order with the text registered for it (none: not registered).
const std::vector<std::pair<std::string, std::optional<std::string>>> kRegistered = {
    {"time_between_interstitial", "5"},
    {"banner_ad_level_enabled", "6"},
    {"interstitial_ad_level_enabled", "6"},
    {"ads_deactivated", "false"},
    {"rate_us_ads_deactivated_2", "false"},
    {"rate_us_show_button", "false"},
    {"completedLevelsBeforeAd", "5"},
    {"free_gems_video_placement", "free_gems_video_placement"},
    {"missed_daily_video_placement", "missed_daily_video_placement"},
    {"event_skip_timer_placement", "event_skip_timer_placement"},
    {"DefaultInterstitial", "DefaultInterstitial"},
    {"DailyLevelCompleteInterstital", "DailyLevelCompleteInterstital"},
    {"EventLevelCompleteInterstitial", "EventLevelCompleteInterstitial"},
    {"level_cloud_storing", "5"},
    {"daily_challenge_unlocked", "4"},
    {"notification_save_data", "80"},
    {"rate_us_levels_played", "30"},
    {"hint_tutorial_level", "12"},
    {"invite_friend_referrer_amount", "500"},
    {"invite_friend_receiver_amount", "300"},
    {"gems_watching_video", "25"},
    {"gems_pack_Complete", "200"},
    {"brilliance_daily_goal", "30"},
    {"gems_daily_Complete", "20"},
    {"level_block_list", std::nullopt},
    {"gems_on_startup", "300"},
    {"starter_pack_level", "0"},
    {"starter_pack_badge_level", "15"},
    {"starter_pack_offer_active", "true"},
    {"counter_pack_id", "4"},
    {"counter_deactivated", "false"},
    {"counter_display_deactivated", "false"},
    {"force_upgrade_min_version", std::nullopt},
    {"force_upgrade_individual_blocked", std::nullopt},
    {"force_upgrade_min_plimsy_version", ""},
    {"force_upgrade_individual_plimsy_blocked", ""},
    {"show_idfa_pre_popup", "false"},
    {"idfa_activated", "true"},
    {"movie_event_active", "true"},
    {"movie_event_start_date", ""},
};

TEST_F(RemoteConfigsTest, TableOrderAndRegisteredDefaults) {
    const auto& all = RemoteConfigs::All();
    ASSERT_EQ(all.size(), kRegistered.size());
    const auto& defaults = RemoteConfigs::Defaults();
    size_t registered = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& [key, text] = kRegistered[i];
        EXPECT_EQ(all[i]->key, key) << "row " << i;
        auto it = defaults.find(key);
        ASSERT_EQ(it != defaults.end(), text.has_value()) << key;
        if (!text) continue;
        ++registered;
        EXPECT_EQ(RemoteConfigDefaultText(it->second), *text) << key;
        // Numbers register as integers, on/off as on/off, placements and the rest as text.
        const auto readAs = all[i]->readAs;
        const bool rightKind = readAs == RemoteConfigReadAs::OnOff  ? std::holds_alternative<bool>(it->second)
                               : readAs == RemoteConfigReadAs::Text ? std::holds_alternative<std::string>(it->second)
                                                                    : std::holds_alternative<int64_t>(it->second);
        EXPECT_TRUE(rightKind) << key;
    }
    EXPECT_EQ(defaults.size(), registered);
    EXPECT_EQ(RemoteConfigs::MovieEventStartDateOverrideActive.defaultString, std::optional<std::string_view>(""));
    EXPECT_FALSE(RemoteConfigs::ForceUpgradeMinPlimsyVersion.defaultString.has_value());
}

TEST(RemoteConfigValue, TypedReads) {
    struct Case {
        const char* text;
        int64_t asLong;
        double asDouble;
        bool asBool;
    };
    const Case cases[] = {
        {"5", 5, 5.0, true},
        {"2.5", 2, 2.5, true},
        {"6.9", 6, 6.9, true},
        {"-6.9", -6, -6.9, true},
        {" 12 ", 12, 12.0, true},
        {"+3", 3, 3.0, true},
        {"1e2", 100, 100.0, true},
        {"0", 0, 0.0, false},
        {"0.0", 0, 0.0, false},
        {"1", 1, 1.0, true},
        {"2", 2, 2.0, true},
        {"true", 0, 0.0, true},
        {"TRUE", 0, 0.0, true},
        {"yes", 0, 0.0, true},
        {"on", 0, 0.0, true},
        {"false", 0, 0.0, false},
        {"off", 0, 0.0, false},
        {"", 0, 0.0, false},
        {"abc", 0, 0.0, false},
        {"12abc", 0, 0.0, false},
        {"inf", 0, 0.0, false},
        {"nan", 0, 0.0, false},
        {"99999999999999999999", 0, 1e20, true},
    };
    for (const auto& c : cases) {
        const RemoteConfigValue v(c.text, RemoteConfigSource::Remote);
        EXPECT_EQ(v.AsLong(), c.asLong) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v.AsDouble(), c.asDouble) << '"' << c.text << '"';
        EXPECT_EQ(v.AsBool(), c.asBool) << '"' << c.text << '"';
        EXPECT_EQ(v.AsString(), c.text);
    }
}

TEST_F(RemoteConfigsTest, WithoutAServiceTheDefaultsAnswer) {
    EXPECT_DOUBLE_EQ(RemoteConfigs::GetReal(RemoteConfigs::TimeBetweenInterstitial), 5.0);
    EXPECT_EQ(RemoteConfigs::GetInteger(RemoteConfigs::CloudLevelStartUpdate), 5);
    EXPECT_TRUE(RemoteConfigs::GetOnOff(RemoteConfigs::StarterPackOfferActive));
    EXPECT_FALSE(RemoteConfigs::GetOnOff(RemoteConfigs::AdsDeactivated));
    EXPECT_EQ(RemoteConfigs::GetText(RemoteConfigs::DailyInterstitialPlacement), "DailyLevelCompleteInterstital");
    EXPECT_EQ(RemoteConfigs::GetValue(RemoteConfigs::LevelBlockList).Source(), RemoteConfigSource::Static);
    // The forced upgrade never fires on defaults.
    EXPECT_FALSE(RemoteConfigs::MinimumAppVersion());
    EXPECT_FALSE(RemoteConfigs::BlockedAppVersions());
    EXPECT_FALSE(RemoteConfigs::BlockedLevelIds());
    EXPECT_FALSE(RemoteConfigs::MovieEventStartDate());

    EXPECT_FALSE(RemoteConfigs::RemoteConfigReceived());
    LogCapture log;
    RemoteConfigs::FetchDataAsync();
    EXPECT_TRUE(RemoteConfigs::RemoteConfigReceived());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Fetched remote config"));
}

TEST_F(RemoteConfigsTest, FetchedValuesApplyOnceActivatedAndAFailedFetchKeepsThem) {
    auto service = InstallLocal();
    EXPECT_EQ(RemoteConfigs::GetValue(RemoteConfigs::GemOnSignUp).Source(), RemoteConfigSource::Default);

    service->SetServerValues(LocalRemoteConfig::Values{{"time_between_interstitial", "2.5"},
                                                       {"interstitial_ad_level_enabled", "6.9"},
                                                       {"ads_deactivated", "1"}});
    {
        LogCapture log;
        RemoteConfigs::FetchDataAsync();
        EXPECT_TRUE(log.Contains(LogLevel::Info, "Fetched remote config"));
    }
    EXPECT_TRUE(RemoteConfigs::RemoteConfigReceived());
    EXPECT_DOUBLE_EQ(RemoteConfigs::GetReal(RemoteConfigs::TimeBetweenInterstitial) * 60, 150.0);
    EXPECT_EQ(RemoteConfigs::GetCount(RemoteConfigs::InterstitialAdLevel), 6);
    EXPECT_TRUE(RemoteConfigs::GetOnOff(RemoteConfigs::AdsDeactivated));
    EXPECT_EQ(RemoteConfigs::GetInteger(RemoteConfigs::GemOnSignUp), 300);  // not on the server: default

    // The next fetch fails (no network): what was active stays active, and it still completes.
    service->SetServerValues(std::nullopt);
    RemoteConfigs::Install(service);
    RemoteConfigs::FetchDataAsync();
    EXPECT_TRUE(RemoteConfigs::RemoteConfigReceived());
    EXPECT_TRUE(RemoteConfigs::GetOnOff(RemoteConfigs::AdsDeactivated));
    EXPECT_EQ(service->ServerFetchCount(), 1);
}

TEST_F(RemoteConfigsTest, AFailedFirstFetchLeavesTheDefaults) {
    auto service = InstallLocal();
    RemoteConfigs::FetchDataAsync();
    EXPECT_TRUE(RemoteConfigs::RemoteConfigReceived());
    EXPECT_EQ(RemoteConfigs::GetInteger(RemoteConfigs::HintTutorialOnLevel), 12);
    EXPECT_EQ(RemoteConfigs::GetText(RemoteConfigs::FreeGemsVideoPlacement), "free_gems_video_placement");
}

TEST_F(RemoteConfigsTest, ServerValuesFromJson) {
    LocalRemoteConfig service;
    EXPECT_EQ(service.SetServerValuesFromJson(R"({"gems_on_startup": 150, "movie_event_active": false,
                                                  "level_block_list": "{\"levelIds\": [4]}"})"),
              std::nullopt);
    service.Fetch(std::chrono::seconds(0), nullptr);
    service.Activate();
    EXPECT_EQ(service.GetValue("gems_on_startup").AsLong(), 150);
    EXPECT_FALSE(service.GetValue("movie_event_active").AsBool());
    EXPECT_EQ(service.GetValue("level_block_list").AsString(), R"({"levelIds": [4]})");
    EXPECT_TRUE(service.SetServerValuesFromJson("[1]").has_value());
    EXPECT_TRUE(service.SetServerValuesFromJson(R"({"a": [1]})").has_value());
}

TEST_F(RemoteConfigsTest, LevelBlockList) {
    struct Case {
        const char* text;
        std::optional<std::vector<int32_t>> ids;
        bool logged;
    };
    const Case cases[] = {
        {"", std::nullopt, false},
        {R"({"levelIds": [12, 40, 7]})", std::vector<int32_t>{12, 40, 7}, false},
        {R"({"levelIds": []})", std::vector<int32_t>{}, false},
        {R"({"other": [1]})", std::nullopt, false},
        {R"({"levelIds": [1, "2"]})", std::nullopt, true},
        {R"({"levelIds": 5})", std::nullopt, true},
        {R"({"levelIds": [1.5]})", std::nullopt, true},
        {R"([1, 2])", std::nullopt, true},
        {R"({"levelIds": [1,)", std::nullopt, true},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(RemoteConfigs::ParseLevelBlockList(c.text), c.ids) << c.text;
        EXPECT_EQ(!log.Lines().empty(), c.logged) << c.text;
    }
    auto service = InstallLocal();
    service->SetServerValues(LocalRemoteConfig::Values{{"level_block_list", R"({"levelIds": [3]})"}});
    RemoteConfigs::FetchDataAsync();
    EXPECT_EQ(RemoteConfigs::BlockedLevelIds(), std::vector<int32_t>{3});
}

TEST_F(RemoteConfigsTest, BlockedVersionsCompareAsExactText) {
    EXPECT_EQ(RemoteConfigs::ParseBlockedVersions(""), std::nullopt);
    EXPECT_EQ(RemoteConfigs::ParseBlockedVersions("{}"), std::nullopt);
    {
        LogCapture log;
        EXPECT_EQ(RemoteConfigs::ParseBlockedVersions(R"({"blockedVersions": [1.2]})"), std::nullopt);
        EXPECT_EQ(RemoteConfigs::ParseBlockedVersions("not json"), std::nullopt);
        EXPECT_EQ(log.Lines().size(), 2u);
    }
    const auto blocked = RemoteConfigs::ParseBlockedVersions(R"({"blockedVersions": ["1.2", "2.0.1"]})");
    ASSERT_TRUE(blocked);
    auto isBlocked = [&](const std::string& v) {
        return std::find(blocked->begin(), blocked->end(), v) != blocked->end();
    };
    EXPECT_TRUE(isBlocked("1.2"));
    EXPECT_FALSE(isBlocked("1.2.0"));
    EXPECT_TRUE(isBlocked("2.0.1"));
}

TEST(DottedVersion, ParseAndCompare) {
    for (const char* bad : {"", "1", "1.", ".1", "1..2", "1.2.3.4.5", "1.-2", "+1.2", "1.2a", " 1.2", "1.99999999999"})
        EXPECT_FALSE(DottedVersion::Parse(bad)) << '"' << bad << '"';

    struct Case {
        const char* a;
        const char* b;
        int order;  // sign of a <=> b
    };
    const Case cases[] = {
        {"1.2", "1.2.0", 0},      {"1.2.0.0", "1.2", 0}, {"1.10", "1.9", 1}, {"1.2.3", "1.2.10", -1},
        {"2.0", "1.99.99.99", 1}, {"0.9.1", "0.10", -1}, {"01.2", "1.2", 0}, {"1.2.3.4", "1.2.3.5", -1},
    };
    for (const auto& c : cases) {
        auto a = DottedVersion::Parse(c.a), b = DottedVersion::Parse(c.b);
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        const auto order = *a <=> *b;
        EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, c.order) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(DottedVersion::Parse("1.4.2")->ToString(), "1.4.2");
}

TEST_F(RemoteConfigsTest, MinimumVersionComesFromTheService) {
    auto service = InstallLocal();
    service->SetServerValues(LocalRemoteConfig::Values{{"force_upgrade_min_plimsy_version", "1.3"}});
    RemoteConfigs::FetchDataAsync();
    const auto minimum = RemoteConfigs::MinimumAppVersion();
    ASSERT_TRUE(minimum);
    EXPECT_LT(*DottedVersion::Parse("1.2.9"), *minimum);
    EXPECT_FALSE(*DottedVersion::Parse("1.3.0") < *minimum);

    service->SetServerValues(LocalRemoteConfig::Values{{"force_upgrade_min_plimsy_version", "latest"}});
    RemoteConfigs::FetchDataAsync();
    LogCapture log;
    EXPECT_FALSE(RemoteConfigs::MinimumAppVersion());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(RemoteConfigsTest, MovieEventStartDate) {
    struct Case {
        const char* text;
        std::optional<DateTime> date;
    };
    const Case cases[] = {
        {"04/30/2021", DateTime::FromParts(2021, 4, 30)},
        {"02/29/2024", DateTime::FromParts(2024, 2, 29)},
        {"4/30/2021", std::nullopt},
        {"04/30/21", std::nullopt},
        {"30/04/2021", std::nullopt},
        {"02/29/2023", std::nullopt},
        {"2021-04-30", std::nullopt},
        {"04/30/2021 ", std::nullopt},
    };
    for (const auto& c : cases) {
        test::CrashReports reports;
        EXPECT_EQ(RemoteConfigs::ParseMovieEventStartDate(c.text), c.date) << c.text;
        EXPECT_EQ(reports.Reports(),
                  c.date ? std::vector<std::string>{}
                         : std::vector<std::string>{std::string(c.text) + " is not in the correct format."})
            << c.text;
    }
    test::CrashReports reports;
    EXPECT_EQ(RemoteConfigs::ParseMovieEventStartDate(""), std::nullopt);
    EXPECT_TRUE(reports.Reports().empty());
}

}  // namespace
}  // namespace plimsy
