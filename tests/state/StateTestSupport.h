// Fixtures shared by the state tests: a record with every field away from its default, a
// scratch folder, and a crash reporter that remembers what it was told.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "state/LocalUserState.h"
#include "state/UserState.h"
#include "platform/CrashReporter.h"

namespace plimsy::test {

// A GameState with every field set; the tile's position differs from its x, y on purpose so a
// form that drops or derives the position shows.
inline GameState FullGameState(int32_t levelId) {
    GameState g;
    g.LevelId = levelId;
    g.PackId = 7;
    g.TotalLevelsPlayed = 42;
    g.LevelPackIndex = 3;
    g.WordsInWordBag = {"sea", "ås"};
    g.WordsFound = {"ocean", "wave"};
    Tile tile("Ö");
    tile.StartTile = true;
    tile.x = 2;
    tile.y = 3;
    tile.position = {5, 6};
    tile.Hinted = true;
    tile.Locked = true;
    tile.OrderInSequence = 4;
    g.HintedTiles = {tile};
    g.PlayedPackData = {PlayedPackData{9, {1, 2}}};
    g.CompletedLevels["12"].levels = {120, 121};
    g.PayedForLevel = true;
    g.LevelsToAnimate = {1, 2};
    return g;
}

inline UserState FullUserState() {
    UserState s;
    s.Version = 17;
    s.AcceptedTerms = true;
    s.RegisterDate = DateTime::FromParts(2023, 11, 5, 14, 30, 15).AddSeconds(0.1234567);
    s.GemWalletAmount = 1250;
    s.HintOneLetterWallet = 4;
    s.HasPermanentAdsFree = true;
    s.CoreGameState = FullGameState(101);
    s.DailyGameStates["2024-03-01"] = FullGameState(5001);
    s.DailyClaimedRewards["2024-03-01"] = 2;
    s.ReferredByUser = "claimed_friend42";
    s.ReferredFriends = {"a1", "b2", "a1"};
    s.RewardClaimed = 1;
    s.TilesPlayed = 900;
    s.WordsPlayed = 210;
    s.FriendsInvited = 3;
    s.LevelsCompleted = 60;
    s.DailyChallengesCompleted = 12;
    s.LongestWord = "extraordinary";
    s.HintsUsed = 8;
    s.RateUsDate = DateTime::FromParts(2024, 1, 2, 3, 4, 5);
    s.TotalBrilliance = 777;
    s.BrillianceEachDate["2024-03-01"] = 35;
    s.WinStreak = 4;
    s.WinStreakDate = DateTime::FromParts(2024, 3, 1);
    s.LongestWinStreak = 9;
    s.Offers["starter_pack"] = OfferData{DateTime::FromParts(2024, 3, 8, 12, 0, 0), 2, true};
    s.Inventory = {"badge_gold"};
    s.GrantedPurchases = {"test-3"};
    EventUserData event;
    event.EventName = "movie_event_1";
    event.StartDate = DateTime::FromParts(2024, 2, 1);
    event.EndDate = DateTime::FromParts(2024, 2, 8);
    event.ClaimedRewards = 3;
    EventTierData played;
    played.LastPlayedDate = DateTime::FromParts(2024, 2, 2, 9, 0, 0);
    played.PayedToEnter = true;
    played.EventGameState = FullGameState(9001);
    event.Progression = {played, EventTierData{}};
    s.EventUserStates = {event};
    return s;
}

// What the cloud form keeps of a record: no LevelsToAnimate, tiles at their x, y.
inline UserState WithoutDeviceOnlyFields(UserState s) {
    auto strip = [](GameState& g) {
        g.LevelsToAnimate.clear();
        for (auto& tile : g.HintedTiles) tile.position = {tile.x, tile.y};
    };
    if (s.CoreGameState) strip(*s.CoreGameState);
    for (auto& [key, g] : s.DailyGameStates) strip(g);
    for (auto& event : s.EventUserStates)
        for (auto& tier : event.Progression)
            if (tier.EventGameState) strip(*tier.EventGameState);
    return s;
}

inline LocalUserState FullLocalUserState() {
    LocalUserState s;
    s.Version = 33;
    s.BlacklistWords = {"apple", "pear", "kärlek"};
    s.FinishTimesPrevLevels = {12.5, 40.25, 7.0};
    return s;
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plimsy-state-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// CBOR that opens a container depth times and never closes one: arrays of one element
// (0x81) or maps of one pair keyed "a" (0xA1 0x61 'a'). A reader that recurses per level
// runs off the stack long before the end.
enum class Nesting { Arrays, Maps };
inline std::vector<uint8_t> EndlessNesting(Nesting kind, size_t depth) {
    const std::vector<uint8_t> level = kind == Nesting::Arrays ? std::vector<uint8_t>{0x81}
                                                               : std::vector<uint8_t>{0xA1, 0x61, 'a'};
    std::vector<uint8_t> bytes;
    bytes.reserve(depth * level.size() + 1);
    for (size_t i = 0; i < depth; ++i) bytes.insert(bytes.end(), level.begin(), level.end());
    bytes.push_back(0xF6);  // null at the bottom
    return bytes;
}

class RecordingCrashReporter final : public ICrashReporter {
public:
    void RecordNonFatal(std::string_view message) override { reports.emplace_back(message); }
    void SetUserId(std::string_view) override {}
    std::vector<std::string> reports;
};

// Installs a RecordingCrashReporter for the life of the object.
class CrashReports {
public:
    CrashReports() : reporter_(std::make_shared<RecordingCrashReporter>()) {
        previous_ = CrashReporter::Install(reporter_);
    }
    ~CrashReports() { CrashReporter::Install(previous_); }
    const std::vector<std::string>& Reports() const { return reporter_->reports; }

private:
    std::shared_ptr<RecordingCrashReporter> reporter_;
    std::shared_ptr<ICrashReporter> previous_;
};

}  // namespace plimsy::test
