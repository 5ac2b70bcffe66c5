// The operator-tuned values, each declared once with its built-in default, and the reads of
// the active values. Values are read from the service at the moment of use and never cached:
// before the fetch completes, or when it fails, the registered defaults answer.
//
// The service is a platform backend installed at start (Install); with none installed the
// reads answer with the defaults below, so the game and its tests run without one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DottedVersion.h"
#include "RemoteConfigKey.h"
#include "platform/DateTime.h"
#include "platform/RemoteConfig.h"

namespace plimsy {

class RemoteConfigs {
public:
    // clang-format off
    static constexpr RemoteConfigKey TimeBetweenInterstitial = RemoteConfigKey::Real("time_between_interstitial", 5);
    static constexpr RemoteConfigKey BannerAdLevel = RemoteConfigKey::Real("banner_ad_level_enabled", 6);
    static constexpr RemoteConfigKey InterstitialAdLevel = RemoteConfigKey::Real("interstitial_ad_level_enabled", 6);
    static constexpr RemoteConfigKey AdsDeactivated = RemoteConfigKey::OnOffByValue("ads_deactivated", 0);
    static constexpr RemoteConfigKey RateUsDeactivated = RemoteConfigKey::OnOff("rate_us_ads_deactivated_2", false);
    static constexpr RemoteConfigKey RateShowButton = RemoteConfigKey::OnOff("rate_us_show_button", false);
    static constexpr RemoteConfigKey CompletedLevelsBeforeAd = RemoteConfigKey::Real("completedLevelsBeforeAd", 5);
    static constexpr RemoteConfigKey FreeGemsVideoPlacement = RemoteConfigKey::Text("free_gems_video_placement");
    static constexpr RemoteConfigKey MissedDailyVideoPlacement = RemoteConfigKey::Text("missed_daily_video_placement");
    static constexpr RemoteConfigKey EventSkipTimerVideoPlacement = RemoteConfigKey::Text("event_skip_timer_placement");
    static constexpr RemoteConfigKey DefaultInterstitialPlacement = RemoteConfigKey::Text("DefaultInterstitial");
    static constexpr RemoteConfigKey DailyInterstitialPlacement = RemoteConfigKey::Text("DailyLevelCompleteInterstital");
    static constexpr RemoteConfigKey EventInterstitialPlacement = RemoteConfigKey::Text("EventLevelCompleteInterstitial");
    static constexpr RemoteConfigKey CloudLevelStartUpdate = RemoteConfigKey::Integer("level_cloud_storing", 5);
    static constexpr RemoteConfigKey DailyChallengeUnlocked = RemoteConfigKey::Real("daily_challenge_unlocked", 4);
    static constexpr RemoteConfigKey NotificationSaveData = RemoteConfigKey::Real("notification_save_data", 80);
    static constexpr RemoteConfigKey RateUsLevelsPlayed = RemoteConfigKey::Real("rate_us_levels_played", 30);
    static constexpr RemoteConfigKey HintTutorialOnLevel = RemoteConfigKey::Integer("hint_tutorial_level", 12);
    static constexpr RemoteConfigKey InviteFriendsReferrerAmount = RemoteConfigKey::Integer("invite_friend_referrer_amount", 500);
    static constexpr RemoteConfigKey InviteFriendsReceiverAmount = RemoteConfigKey::Integer("invite_friend_receiver_amount", 300);
    static constexpr RemoteConfigKey GemsFromWatchingVideo = RemoteConfigKey::Integer("gems_watching_video", 25);
    static constexpr RemoteConfigKey GemsPackComplete = RemoteConfigKey::Integer("gems_pack_Complete", 200);
    static constexpr RemoteConfigKey BrillianceDailyGoalComplete = RemoteConfigKey::Integer("brilliance_daily_goal", 30);
    static constexpr RemoteConfigKey GemsDailyComplete = RemoteConfigKey::Integer("gems_daily_Complete", 20);
    static constexpr RemoteConfigKey LevelBlockList = RemoteConfigKey::Text("level_block_list");
    static constexpr RemoteConfigKey GemOnSignUp = RemoteConfigKey::Integer("gems_on_startup", 300);
    static constexpr RemoteConfigKey StarterPackLevelsPlayed = RemoteConfigKey::Integer("starter_pack_level", 0);
    static constexpr RemoteConfigKey StarterPackBadgeLevelsPlayed = RemoteConfigKey::Integer("starter_pack_badge_level", 15);
    static constexpr RemoteConfigKey StarterPackOfferActive = RemoteConfigKey::OnOff("starter_pack_offer_active", true);
    static constexpr RemoteConfigKey CounterPackIdCreated = RemoteConfigKey::Integer("counter_pack_id", 4);
    static constexpr RemoteConfigKey CounterDeactivated = RemoteConfigKey::OnOffByValue("counter_deactivated", 0);
    static constexpr RemoteConfigKey CounterDisplayDeactivated = RemoteConfigKey::OnOffByValue("counter_display_deactivated", 0);
    static constexpr RemoteConfigKey ForceUpgradeMinVersion = RemoteConfigKey::Text("force_upgrade_min_version");
    static constexpr RemoteConfigKey ForceUpgradeIndividualBlocked = RemoteConfigKey::Text("force_upgrade_individual_blocked");
    static constexpr RemoteConfigKey ForceUpgradeMinPlimsyVersion = RemoteConfigKey::Text("force_upgrade_min_plimsy_version");
    static constexpr RemoteConfigKey ForceUpgradeIndividualPlimsyBlocked = RemoteConfigKey::Text("force_upgrade_individual_plimsy_blocked");
    static constexpr RemoteConfigKey ShowIDFAPrePopup = RemoteConfigKey::OnOff("show_idfa_pre_popup", false);
    static constexpr RemoteConfigKey IdfaActivated = RemoteConfigKey::OnOff("idfa_activated", true);
    static constexpr RemoteConfigKey MovieEventActive = RemoteConfigKey::OnOff("movie_event_active", true);
    static constexpr RemoteConfigKey MovieEventStartDateOverrideActive = RemoteConfigKey::Text("movie_event_start_date", "");
    // clang-format on

    // Every member above, in declared order.
    static const std::vector<const RemoteConfigKey*>& All();

    // What start-up registers with the service: integer defaults for the integer and real
    // keys, on/off defaults (from defaultValue for "ads_deactivated", "counter_deactivated"
    // and "counter_display_deactivated", from defaultBool for the others), the key text for
    // the six placement keys, "" for the three text keys with an empty default. The level
    // block list and the two older force-upgrade keys are not registered.
    static const RemoteConfigDefaults& Defaults();

    // The current session's service; nullptr removes it. Returns the previous one.
    static std::shared_ptr<IRemoteConfig> Install(std::shared_ptr<IRemoteConfig> service);
    // Registers Defaults() with the installed service (before its dependency check).
    static void RegisterDefaults();
    // Fetches once with a cache lifetime of zero and completes with FetchComplete.
    static void FetchDataAsync();
    // Activates whatever was fetched, also after a failed or cancelled fetch, and marks the
    // configuration received; logs "Fetched remote config".
    static void FetchComplete(bool succeeded);
    static bool RemoteConfigReceived();

    // The active value: the installed service's, or the registered default without one.
    static RemoteConfigValue GetValue(const RemoteConfigKey& key);
    // Typed reads (parsing rules in platform/RemoteConfig.h). GetInteger clamps to 32 bits;
    // GetCount is the real value truncated toward zero ("6.9" -> 6), also clamped.
    static int32_t GetInteger(const RemoteConfigKey& key);
    static double GetReal(const RemoteConfigKey& key);
    static int32_t GetCount(const RemoteConfigKey& key);
    static bool GetOnOff(const RemoteConfigKey& key);
    static std::string GetText(const RemoteConfigKey& key);

    // "level_block_list": the "levelIds" of its JSON object.
    static std::optional<std::vector<int32_t>> BlockedLevelIds();
    // "force_upgrade_individual_plimsy_blocked": the "blockedVersions" of its JSON object,
    // each compared for exact text equality with the running version.
    static std::optional<std::vector<std::string>> BlockedAppVersions();
    // "force_upgrade_min_plimsy_version"; none when empty or not a dotted version (logged).
    static std::optional<DottedVersion> MinimumAppVersion();
    // "movie_event_start_date"; none when empty or when it does not parse (reported).
    static std::optional<DateTime> MovieEventStartDate();

    // The parsers behind the four reads. An empty text, a JSON object without the member, or
    // JSON that is malformed or of the wrong shape gives no list (the last two are logged).
    static std::optional<std::vector<int32_t>> ParseLevelBlockList(std::string_view json);
    static std::optional<std::vector<std::string>> ParseBlockedVersions(std::string_view json);
    // MM/dd/yyyy exactly (two-digit month and day, four-digit year, a real calendar date).
    // A non-empty text that does not parse is reported to the crash reporter as
    // "<text> is not in the correct format." and gives none.
    static std::optional<DateTime> ParseMovieEventStartDate(std::string_view text);
};

}  // namespace plimsy
