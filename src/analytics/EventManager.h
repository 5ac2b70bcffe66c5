// The game's analytics reports: one static operation per noteworthy moment, each handing its
// records to the installed reporting services (platform/Analytics.h) and returning at once.
// Callable at any time: while a service is not installed its records are dropped (there is no
// buffer), so reports made before start-up installs the sinks are lost by design.
#pragma once

#include <cstdint>
#include <string_view>

#include "AnalyticsItem.h"
#include "LevelGeneration/LevelDefinition.h"
#include "LevelGeneration/Tile.h"
#include "LevelGeneration/Types.h"
#include "platform/AdMediation.h"
#include "platform/DateTime.h"
#include "state/GameState.h"

namespace plimsy {

class EventManager {
public:
    // The names of the reporting services' standard events, as this build sends them.
    struct Standard {
        static constexpr std::string_view SignUp = "sign_up";
        static constexpr std::string_view Login = "login";
        static constexpr std::string_view EarnVirtualCurrency = "earn_virtual_currency";
        static constexpr std::string_view SpendVirtualCurrency = "spend_virtual_currency";
        static constexpr std::string_view LevelStart = "level_start";
        static constexpr std::string_view LevelEnd = "level_end";
        static constexpr std::string_view Share = "share";
        static constexpr std::string_view AppOpen = "app_open";
        static constexpr std::string_view TutorialCompletion = "tutorial_completion";
        static constexpr std::string_view LevelAchieved = "level_achieved";
        static constexpr std::string_view Rated = "rated";
        static constexpr std::string_view AdImpression = "ad_impression";
    };

    static void EventSignUp();
    static void EventLogin();
    static void EventReachedLastLevel(int32_t level);
    static void EventEarnVirtualCurrency(const AnalyticsItem& parentItem, const AnalyticsItem& item, int32_t amount);
    static void EventSpendVirtualCurrency(const AnalyticsItem& item);
    static void EventLevelStart(const LevelDefinition& levelStarted, const GameState& gameState,
                                std::string_view language, GameModeType gameModeType, DateTime dailyDate);
    static void EventLevelEnd(const LevelDefinition& levelEnded, double secondsTime, const GameState& gameState,
                              std::string_view language, GameModeType gameModeType, DateTime dailyDate);
    static void CompletedTutorial();
    static void ActivateHint(const LevelDefinition& levelStarted, GameModeType gameModeType, int32_t totalLevelsPlayed,
                             std::string_view language, int32_t alreadyHintedTiles, const Tile& hintedTile);
    static void PayedToUnlockDaily(DateTime date);
    // tierTitle is the tier's title; gemsLeft the player record's GemWalletAmount.
    static void PayedToUnlockEventTier(std::string_view tierTitle, bool video, int32_t gemsLeft);
    static void EventPackCompleted(int32_t packId);
    static void EventWatchingInterstitial(const AdPlacement& placement);
    static void EventClickedInterstitial(const AdPlacement& placement);
    static void EventWatchingRewardedVideo(const AdPlacement& placement);
    static void EventClickedRewardedVideo(const AdPlacement& placement);
    static void EventClickedBanner(const AdPlacement& placement);
    // One ad shown and what it earned, as the mediation service named mediation reported it:
    // the analytics service's standard ad-impression event.
    static void EventAdImpression(std::string_view mediation, const AdImpression& impression);
    static void EventUsedFreeHintTutorial();
    static void EventShowMainViewTutorial();
    static void EventClickedPlay();
    static void TutorialStart();
    static void EventRateUsGood();
    static void EventRateUsBad();
    static void EventShare();
    static void EventClaimReward(int32_t tier);
    static void EventAppOpen();
    // The player became permanently ad-free: user property "ad_free" and custom dimension 01.
    static void SetAdFreeUser();
    static void NotificationReceived(std::string_view title);

    // "Core"/"pack_<PackId>"/"level_<LevelPackIndex>", "Daily"/"<Month>_<dd>"/..., or
    // "Event"/"tier_<PackId>"/...: the progression names of a level.
    static std::vector<std::string> ProgressionNames(const GameState& gameState, GameModeType gameModeType,
                                                     DateTime dailyDate);
    // The culture of the texts' selected locale writes the dates below; English while there are
    // no tables, for a locale ICU has no data for, and whenever ICU cannot write the date, so a
    // report always carries one.
    // The daily date as "MMMM_dd" (May_14, Mai_14, maj_14).
    static std::string DailyProgressionName(DateTime date);
    // The culture's short date, with the whole year (5/14/2027, 14.05.2027, 2027-05-14).
    static std::string ShortDate(DateTime date);
};

}  // namespace plimsy
