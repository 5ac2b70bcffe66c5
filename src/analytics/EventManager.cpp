#include "EventManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/Analytics.h"
#include "platform/Localization.h"

namespace plimsy {
namespace {

using P = AnalyticsParameter;

std::string_view ModeName(GameModeType mode) {
    switch (mode) {
        case GameModeType::Core: return "Core";
        case GameModeType::Daily: return "Daily";
        case GameModeType::Event: return "Event";
    }
    return "Unknown";
}

void Analytics(std::string_view name, const AnalyticsParameters& parameters = {}) {
    if (auto* s = AnalyticsServices::Analytics()) s->LogEvent(name, parameters);
}
void UserProperty(std::string_view name, std::string_view value) {
    if (auto* s = AnalyticsServices::Analytics()) s->SetUserProperty(name, value);
}
void AppEvent(std::string_view name, const TextParameters& parameters = {}) {
    if (auto* s = AnalyticsServices::AppEvents()) s->LogAppEvent(name, parameters);
}
void Attribution(std::string_view name, const TextParameters& values = {}) {
    if (auto* s = AnalyticsServices::Attribution()) s->LogEvent(name, values);
}
void Progression(ProgressionStatus status, const std::vector<std::string>& names) {
    if (auto* s = AnalyticsServices::GameAnalytics()) s->AddProgressionEvent(status, names);
}
void Design(std::string_view name, std::optional<double> value = std::nullopt) {
    if (auto* s = AnalyticsServices::GameAnalytics()) s->AddDesignEvent(name, value);
}
void Resource(ResourceFlow flow, std::string_view currency, double amount, std::string_view type, std::string_view id) {
    if (auto* s = AnalyticsServices::GameAnalytics()) s->AddResourceEvent(flow, currency, amount, type, id);
}
void Ad(AdAction action, AdType type, const AdPlacement& placement) {
    auto* s = AnalyticsServices::GameAnalytics();
    if (!s) return;
    std::string network = placement.adNetwork;
    std::transform(network.begin(), network.end(), network.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    s->AddAdEvent(action, type, network, placement.name);
}

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::RewardedVideo: return "rewarded_video";
    }
    return "unknown";
}

AnalyticsParameters LevelParameters(const LevelDefinition& level, int32_t totalLevelsPlayed, std::string_view language,
                                    GameModeType mode) {
    return {P{"LevelName", level.name},
            P{"LevelId", int64_t{level.Id}},
            P{"Width", int64_t{level.width}},
            P{"Height", int64_t{level.height}},
            P{"Difficulty", std::string(DifficultyName(level.difficulty))},
            P{"TotalLevelsPlayed", int64_t{totalLevelsPlayed}},
            P{"Language", std::string(language)},
            P{"GameModeType", std::string(ModeName(mode))}};
}

constexpr std::array<std::string_view, 12> kEnglishMonths = {"January",   "February", "March",    "April",
                                                             "May",       "June",     "July",     "August",
                                                             "September", "October",  "November", "December"};

std::string TwoDigits(int n) {
    std::string out = std::to_string(n);
    return out.size() < 2 ? "0" + out : out;
}

// What the English culture writes, without ICU: the answer when ICU cannot write the date, so
// a report never goes out with an empty name or date.
std::string EnglishDailyName(DateTime date) {
    const auto month = static_cast<size_t>(std::clamp(date.Month(), 1, 12) - 1);
    return std::string(kEnglishMonths[month]) + "_" + TwoDigits(date.Day());
}
std::string EnglishShortDate(DateTime date) {
    return std::to_string(date.Month()) + "/" + std::to_string(date.Day()) + "/" + std::to_string(date.Year());
}

// ICU answers a code it has no data for with the process's default locale, which is whatever
// the machine is set to; such a code is written in English, like no code at all.
bool IcuKnows(const icu::Locale& locale) {
    int32_t count = 0;
    const icu::Locale* available = icu::DateFormat::getAvailableLocales(count);
    for (int32_t i = 0; available && i < count; ++i)
        if (std::strcmp(available[i].getLanguage(), locale.getLanguage()) == 0) return true;
    return false;
}

// Dates are written in the culture of the texts' selected locale. The tables answer their
// fallback locale until they have started, and there are none to ask before start-up installs
// them (or in a test without them): English then.
icu::Locale ReportCulture() {
    const ILocalization* tables = Localization::Get();
    const std::string code = tables ? tables->SelectedLocale() : std::string();
    const icu::Locale locale(code.c_str());
    if (code.empty() || locale.isBogus() || !IcuKnows(locale)) return icu::Locale::getEnglish();
    return locale;
}

// The calendar day itself: proleptic Gregorian in UTC at noon, set as the formatter's calendar,
// so neither the machine's zone nor a calendar reform moves the date to another day. Nothing
// when ICU fails or writes nothing.
std::optional<std::string> FormatDay(DateTime date, icu::DateFormat& format) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(*icu::TimeZone::getGMT(), icu::Locale::getEnglish(), status);
    calendar.setGregorianChange(-std::numeric_limits<double>::max(), status);
    calendar.clear();
    calendar.set(date.Year(), date.Month() - 1, date.Day(), 12, 0, 0);
    const UDate at = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    format.setCalendar(calendar);
    icu::UnicodeString text;
    format.format(at, text);
    if (text.isBogus() || text.isEmpty()) return std::nullopt;
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string EventManager::DailyProgressionName(DateTime date) {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(u"MMMM_dd"), ReportCulture(), status);
    std::optional<std::string> text;
    if (U_SUCCESS(status)) text = FormatDay(date, format);
    return text ? *text : EnglishDailyName(date);
}

std::string EventManager::ShortDate(DateTime date) {
    std::unique_ptr<icu::DateFormat> base(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, ReportCulture()));
    auto* format = dynamic_cast<icu::SimpleDateFormat*>(base.get());
    if (!format) return EnglishShortDate(date);
    // The culture's short date with the whole year (5/14/2027, 14.05.2027, 2027-05-14), as
    // the devices write theirs: a two-digit year leaves the century to guess.
    icu::UnicodeString pattern;
    format->toPattern(pattern);
    if (pattern.indexOf(icu::UnicodeString(u"yyy")) < 0) {
        if (const int32_t at = pattern.indexOf(icu::UnicodeString(u"yy")); at >= 0)
            pattern.replace(at, 2, icu::UnicodeString(u"y"));
    }
    format->applyPattern(pattern);
    return FormatDay(date, *format).value_or(EnglishShortDate(date));
}

std::vector<std::string> EventManager::ProgressionNames(const GameState& gameState, GameModeType gameModeType,
                                                        DateTime dailyDate) {
    const std::string level = "level_" + std::to_string(gameState.LevelPackIndex);
    switch (gameModeType) {
        case GameModeType::Core: return {"Core", "pack_" + std::to_string(gameState.PackId), level};
        case GameModeType::Daily: return {"Daily", DailyProgressionName(dailyDate), level};
        case GameModeType::Event: return {"Event", "tier_" + std::to_string(gameState.PackId), level};
    }
    return {};
}

void EventManager::EventSignUp() { Analytics(Standard::SignUp); }

void EventManager::EventLogin() {
    Analytics(Standard::Login);
    Attribution(Standard::Login);
}

void EventManager::EventReachedLastLevel(int32_t level) {
    Design("reached_last_level", level);
    Analytics("reached_last_level");
}

void EventManager::EventEarnVirtualCurrency(const AnalyticsItem& parentItem, const AnalyticsItem& item,
                                            int32_t amount) {
    if (amount <= 0) return;
    Analytics(Standard::EarnVirtualCurrency, {P{"VirtualCurrencyName", item.name}, P{"Amount", int64_t{amount}}});
    Resource(ResourceFlow::Source, item.currency, amount, parentItem.itemType, parentItem.name);
}

void EventManager::EventSpendVirtualCurrency(const AnalyticsItem& item) {
    if (item.defaultPrice <= 0) return;
    Analytics(Standard::SpendVirtualCurrency, {P{"ItemName", item.name}, P{"VirtualCurrencyName", item.currency},
                                               P{"DefaultPrice", int64_t{item.defaultPrice}}});
    Resource(ResourceFlow::Sink, item.currency, item.defaultPrice, item.itemType, item.name);
}

void EventManager::EventLevelStart(const LevelDefinition& levelStarted, const GameState& gameState,
                                   std::string_view language, GameModeType gameModeType, DateTime dailyDate) {
    const int32_t played = gameState.TotalLevelsPlayed;
    Analytics(gameModeType == GameModeType::Daily ? std::string_view("level_start_daily") : Standard::LevelStart,
              LevelParameters(levelStarted, played, language, gameModeType));
    if (played <= 10 && gameModeType == GameModeType::Core) {
        Analytics("tutorial_start_new_" + std::to_string(played),
                  {P{"LevelId", int64_t{levelStarted.Id}}, P{"LevelName", levelStarted.name}});
        Progression(ProgressionStatus::Start, {"tutorial"});
        Progression(ProgressionStatus::Start, {"tutorial", "level_" + std::to_string(played)});
    }
    Progression(ProgressionStatus::Start, ProgressionNames(gameState, gameModeType, dailyDate));
    if (played >= 254) EventReachedLastLevel(played);
}

void EventManager::EventLevelEnd(const LevelDefinition& levelEnded, double secondsTime, const GameState& gameState,
                                 std::string_view language, GameModeType gameModeType, DateTime dailyDate) {
    const int32_t played = gameState.TotalLevelsPlayed;
    Analytics(gameModeType == GameModeType::Daily ? std::string_view("level_end_daily") : Standard::LevelEnd,
              {P{"LevelName", levelEnded.name}, P{"LevelId", int64_t{levelEnded.Id}}, P{"Success", std::string("true")},
               P{"TimeSpent", secondsTime}, P{"Width", int64_t{levelEnded.width}},
               P{"Height", int64_t{levelEnded.height}},
               P{"Difficulty", std::string(DifficultyName(levelEnded.difficulty))},
               P{"TotalLevelsPlayed", int64_t{played}}, P{"Language", std::string(language)},
               P{"GameModeType", std::string(ModeName(gameModeType))}});
    if (played <= 10 && gameModeType == GameModeType::Core) {
        Analytics("tutorial_ended_new_" + std::to_string(played),
                  {P{"LevelId", int64_t{levelEnded.Id}}, P{"LevelName", levelEnded.name}});
        Progression(ProgressionStatus::Complete, {"tutorial", "level_" + std::to_string(played)});
        if (played == 10) CompletedTutorial();
    }
    if (played == 5 || played == 10 || played == 20) {
        const std::string name = "played_" + std::to_string(played) + "_levels";
        AppEvent(name);
        Analytics(name);
    } else if (played == 30) {
        AppEvent("played_30_levels");
        AppEvent(Standard::LevelAchieved);
        Analytics("played_30_levels");
    }
    Attribution(Standard::LevelAchieved, {{"level", std::to_string(played)}, {"score", std::to_string(levelEnded.Id)}});
    Progression(ProgressionStatus::Complete, ProgressionNames(gameState, gameModeType, dailyDate));
    if (gameModeType == GameModeType::Event) Analytics("event_completed_level", {P{"LevelName", levelEnded.name}});
}

void EventManager::CompletedTutorial() {
    Analytics("tutorial_new_complete");
    AppEvent(Standard::TutorialCompletion, {{"fb_content_id", "tutorial_completed"},
                                            {"fb_description", "Completed all tutorial levels(20)"},
                                            {"fb_success", "1"}});
    Attribution(Standard::TutorialCompletion,
                {{"success", "true"}, {"tutorial_id", "1"}, {"content", "tutorial_completed"}});
    Progression(ProgressionStatus::Complete, {"tutorial"});
}

void EventManager::ActivateHint(const LevelDefinition& levelStarted, GameModeType gameModeType,
                                int32_t totalLevelsPlayed, std::string_view language, int32_t alreadyHintedTiles,
                                const Tile& hintedTile) {
    AnalyticsParameters params = LevelParameters(levelStarted, totalLevelsPlayed, language, gameModeType);
    params.push_back(P{"AlreadyHintedTiles", int64_t{alreadyHintedTiles}});
    params.push_back(P{"TileX", int64_t{hintedTile.x}});
    params.push_back(P{"TileY", int64_t{hintedTile.y}});
    Analytics("hint_activated", params);
    AppEvent("activated_hint");
    Design("activated_hint", totalLevelsPlayed);
}

void EventManager::PayedToUnlockDaily(DateTime date) {
    Analytics("unlocked_daily_gems", {P{"Date", ShortDate(date)}});
    Design("unlocked_daily_gems");
}

void EventManager::PayedToUnlockEventTier(std::string_view tierTitle, bool video, int32_t gemsLeft) {
    Analytics("unlocked_event_tier",
              {P{"Tier", std::string(tierTitle)}, P{"WatchedVideo", std::string(video ? "True" : "False")},
               P{"GemsLeft", int64_t{gemsLeft}}});
    Design("unlocked_event_tier");
}

void EventManager::EventPackCompleted(int32_t packId) {
    Analytics("pack_completed", {P{"PackId", int64_t{packId}}});
    Design("pack_completed", packId);
}

void EventManager::EventWatchingInterstitial(const AdPlacement& placement) {
    Analytics("watched_interstitial");
    AppEvent("watch_interstitial");
    Ad(AdAction::Show, AdType::Interstitial, placement);
}

void EventManager::EventClickedInterstitial(const AdPlacement& placement) {
    Analytics("clicked_interstitial");
    Ad(AdAction::Clicked, AdType::Interstitial, placement);
}

void EventManager::EventWatchingRewardedVideo(const AdPlacement& placement) {
    Analytics("watched_rewarded_video");
    Ad(AdAction::Show, AdType::RewardedVideo, placement);
}

void EventManager::EventClickedRewardedVideo(const AdPlacement& placement) {
    Analytics("clicked_rewarded_video");
    Ad(AdAction::Clicked, AdType::RewardedVideo, placement);
}

void EventManager::EventClickedBanner(const AdPlacement& placement) {
    Analytics("clicked_banner");
    Ad(AdAction::Clicked, AdType::Banner, placement);
}

void EventManager::EventAdImpression(std::string_view mediation, const AdImpression& impression) {
    // A value the service could not give still counts the impression, without adding to the
    // revenue: a sum over the reports must stay a number.
    const double value = std::isfinite(impression.revenue) && impression.revenue > 0 ? impression.revenue : 0.0;
    Analytics(Standard::AdImpression,
              {P{"ad_platform", std::string(mediation)}, P{"ad_source", impression.adNetwork},
               P{"ad_format", std::string(AdFormatName(impression.format))}, P{"ad_unit_name", impression.placement},
               P{"currency", impression.currency.empty() ? std::string("USD") : impression.currency},
               P{"value", value}});
}

void EventManager::EventUsedFreeHintTutorial() { Analytics("clicked_free_hint_tutorial"); }
void EventManager::EventShowMainViewTutorial() { Analytics("tutorial_show_main_view"); }

void EventManager::EventClickedPlay() {
    TutorialStart();
    Analytics("tutorial_clicked_play");
}

void EventManager::TutorialStart() { Analytics("tutorial_begin"); }

void EventManager::EventRateUsGood() {
    Analytics("rate_us_good_clicked");
    AppEvent("made_good_rating");
    UserProperty("rating", "positive_rating");
    AppEvent(Standard::Rated);
}

void EventManager::EventRateUsBad() {
    Analytics("rate_us_bad_clicked");
    UserProperty("rating", "bad_rating");
}

void EventManager::EventShare() { Analytics(Standard::Share); }

void EventManager::EventClaimReward(int32_t tier) {
    Analytics("event_claimed_reward", {P{"RewardTier", int64_t{tier}}});
}

void EventManager::EventAppOpen() { Analytics(Standard::AppOpen); }

void EventManager::SetAdFreeUser() {
    UserProperty("ad_free", "ad_free");
    if (auto* s = AnalyticsServices::GameAnalytics()) s->SetCustomDimension01("ad_free");
}

void EventManager::NotificationReceived(std::string_view title) {
    Analytics("notification_received", {P{"Title", std::string(title)}});
}

}  // namespace plimsy
