#include "RemoteConfigs.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include "platform/CrashReporter.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

std::shared_ptr<IRemoteConfig> Service() { return InstalledIn<IRemoteConfig>(); }

// Whether a fetch has completed in this session.
struct FetchState {
    std::atomic<bool> received{false};
};

std::atomic<bool>& Received() { return GameSession::Current().Get<FetchState>().received; }

int32_t Clamp32(double value) {
    if (std::isnan(value)) return 0;
    if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

bool IsOneOf(const RemoteConfigKey& key, std::initializer_list<const RemoteConfigKey*> keys) {
    for (const auto* k : keys)
        if (k->key == key.key) return true;
    return false;
}

RemoteConfigDefaults BuildDefaults() {
    using RC = RemoteConfigs;
    const auto onOffFromValue = {&RC::AdsDeactivated, &RC::CounterDeactivated, &RC::CounterDisplayDeactivated};
    const auto placements = {&RC::FreeGemsVideoPlacement,       &RC::MissedDailyVideoPlacement,
                             &RC::EventSkipTimerVideoPlacement, &RC::DefaultInterstitialPlacement,
                             &RC::DailyInterstitialPlacement,   &RC::EventInterstitialPlacement};
    const auto emptyTexts = {&RC::MovieEventStartDateOverrideActive, &RC::ForceUpgradeIndividualPlimsyBlocked,
                             &RC::ForceUpgradeMinPlimsyVersion};

    RemoteConfigDefaults defaults;
    for (const RemoteConfigKey* key : RC::All()) {
        const std::string name(key->key);
        switch (key->readAs) {
            case RemoteConfigReadAs::Integer:
            case RemoteConfigReadAs::Real: defaults[name] = static_cast<int64_t>(key->defaultValue); break;
            case RemoteConfigReadAs::OnOff:
                defaults[name] = IsOneOf(*key, onOffFromValue) ? key->defaultValue != 0 : key->defaultBool;
                break;
            case RemoteConfigReadAs::Text:
                if (IsOneOf(*key, placements)) defaults[name] = name;
                else if (IsOneOf(*key, emptyTexts)) defaults[name] = std::string();
                break;
        }
    }
    return defaults;
}

// The list under member of the JSON object in a key's text, each element read by read; none
// when the text is empty or has no such member (quietly) or cannot be read (logged, with where).
template <class T, class Read>
std::optional<std::vector<T>> ParseList(std::string_view text, std::string_view what, const char* member, Read read) {
    if (text.empty()) return std::nullopt;
    try {
        const Json doc = ParseJson(text);
        const JsonReader root(doc);
        root.ExpectObject();
        if (!root.Value().contains(member)) return std::nullopt;
        std::vector<T> out;
        root.Get(member).Elements([&](const JsonReader& element) { out.push_back(read(element)); });
        return out;
    } catch (const JsonError& e) {
        Log::Error(std::string(what) + ": " + e.what() + " in " + DescribeJsonValue(std::string(text)));
        return std::nullopt;
    }
}

}  // namespace

const std::vector<const RemoteConfigKey*>& RemoteConfigs::All() {
    static const std::vector<const RemoteConfigKey*> all = {
        &TimeBetweenInterstitial,
        &BannerAdLevel,
        &InterstitialAdLevel,
        &AdsDeactivated,
        &RateUsDeactivated,
        &RateShowButton,
        &CompletedLevelsBeforeAd,
        &FreeGemsVideoPlacement,
        &MissedDailyVideoPlacement,
        &EventSkipTimerVideoPlacement,
        &DefaultInterstitialPlacement,
        &DailyInterstitialPlacement,
        &EventInterstitialPlacement,
        &CloudLevelStartUpdate,
        &DailyChallengeUnlocked,
        &NotificationSaveData,
        &RateUsLevelsPlayed,
        &HintTutorialOnLevel,
        &InviteFriendsReferrerAmount,
        &InviteFriendsReceiverAmount,
        &GemsFromWatchingVideo,
        &GemsPackComplete,
        &BrillianceDailyGoalComplete,
        &GemsDailyComplete,
        &LevelBlockList,
        &GemOnSignUp,
        &StarterPackLevelsPlayed,
        &StarterPackBadgeLevelsPlayed,
        &StarterPackOfferActive,
        &CounterPackIdCreated,
        &CounterDeactivated,
        &CounterDisplayDeactivated,
        &ForceUpgradeMinVersion,
        &ForceUpgradeIndividualBlocked,
        &ForceUpgradeMinPlimsyVersion,
        &ForceUpgradeIndividualPlimsyBlocked,
        &ShowIDFAPrePopup,
        &IdfaActivated,
        &MovieEventActive,
        &MovieEventStartDateOverrideActive,
    };
    return all;
}

const RemoteConfigDefaults& RemoteConfigs::Defaults() {
    static const RemoteConfigDefaults defaults = BuildDefaults();
    return defaults;
}

std::shared_ptr<IRemoteConfig> RemoteConfigs::Install(std::shared_ptr<IRemoteConfig> service) {
    return GameSession::Current().Get<InstalledService<IRemoteConfig>>().Exchange(std::move(service));
}

void RemoteConfigs::RegisterDefaults() {
    if (auto service = Service()) service->SetDefaults(Defaults());
}

void RemoteConfigs::FetchDataAsync() {
    auto service = Service();
    if (!service) {
        FetchComplete(false);
        return;
    }
    service->Fetch(std::chrono::seconds(0), [](bool succeeded) { FetchComplete(succeeded); });
}

void RemoteConfigs::FetchComplete(bool succeeded) {
    if (!succeeded) Log::Warning("Remote config fetch failed; the previous values stay active");
    if (auto service = Service()) service->Activate();
    Received() = true;
    Log::Info("Fetched remote config");
}

bool RemoteConfigs::RemoteConfigReceived() { return Received().load(); }

RemoteConfigValue RemoteConfigs::GetValue(const RemoteConfigKey& key) {
    if (auto service = Service()) return service->GetValue(key.key);
    const auto& defaults = Defaults();
    auto it = defaults.find(key.key);
    if (it == defaults.end()) return {};
    return RemoteConfigValue(RemoteConfigDefaultText(it->second), RemoteConfigSource::Default);
}

int32_t RemoteConfigs::GetInteger(const RemoteConfigKey& key) {
    return Clamp32(static_cast<double>(GetValue(key).AsLong()));
}

double RemoteConfigs::GetReal(const RemoteConfigKey& key) { return GetValue(key).AsDouble(); }

int32_t RemoteConfigs::GetCount(const RemoteConfigKey& key) { return Clamp32(std::trunc(GetReal(key))); }

bool RemoteConfigs::GetOnOff(const RemoteConfigKey& key) { return GetValue(key).AsBool(); }

std::string RemoteConfigs::GetText(const RemoteConfigKey& key) { return GetValue(key).AsString(); }

std::optional<std::vector<int32_t>> RemoteConfigs::BlockedLevelIds() {
    return ParseLevelBlockList(GetText(LevelBlockList));
}

std::optional<std::vector<std::string>> RemoteConfigs::BlockedAppVersions() {
    return ParseBlockedVersions(GetText(ForceUpgradeIndividualPlimsyBlocked));
}

std::optional<DottedVersion> RemoteConfigs::MinimumAppVersion() {
    const std::string text = GetText(ForceUpgradeMinPlimsyVersion);
    if (text.empty()) return std::nullopt;
    auto version = DottedVersion::Parse(text);
    if (!version) Log::Error(std::string(ForceUpgradeMinPlimsyVersion.key) + " is not a version: " + text);
    return version;
}

std::optional<DateTime> RemoteConfigs::MovieEventStartDate() {
    return ParseMovieEventStartDate(GetText(MovieEventStartDateOverrideActive));
}

std::optional<std::vector<int32_t>> RemoteConfigs::ParseLevelBlockList(std::string_view text) {
    return ParseList<int32_t>(text, LevelBlockList.key, "levelIds", [](const JsonReader& id) {
        if (!id.Value().is_number_integer()) id.Expected("a level id");
        return id.AsInt();
    });
}

std::optional<std::vector<std::string>> RemoteConfigs::ParseBlockedVersions(std::string_view text) {
    return ParseList<std::string>(text, ForceUpgradeIndividualPlimsyBlocked.key, "blockedVersions",
                                  [](const JsonReader& version) { return version.AsString(); });
}

std::optional<DateTime> RemoteConfigs::ParseMovieEventStartDate(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto digits = [&](size_t from, size_t count, int& out) {
        out = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int month = 0, day = 0, year = 0;
    if (text.size() == 10 && text[2] == '/' && text[5] == '/' && digits(0, 2, month) && digits(3, 2, day) &&
        digits(6, 4, year) && year >= 1 && month >= 1 && month <= 12 && day >= 1 &&
        day <= DateTime::DaysInMonth(year, month))
        return DateTime::FromParts(year, month, day);

    const std::string fault = std::string(text) + " is not in the correct format.";
    Log::Error(fault);
    CrashReporter::Report(fault);
    return std::nullopt;
}

}  // namespace plimsy
