// The device save of the player record, which runs on the main thread after every word found,
// hint and level end. A realistic record: core progress with 60 completed packs, 30 days of
// daily challenges, brilliance and claimed rewards, a dozen offers and one event with its
// tiers (about 12 KB in the device form, most of it field names). Reported separately: the
// encode (device form, CBOR, checksum), the full save (encode + temporary file + fsync +
// rename + folder fsync), and the read back. With the game modes in the build, also the whole
// cost of one word found in play: GameMethods records it, then UserMethods saves the player
// record and the device-only record (two device writes).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "state/DateKey.h"
#include "state/Persistance.h"
#include "state/RecordFile.h"
#include "state/UserStateDocument.h"
#include "modes/GameMethods.h"
#include "platform/Session.h"
#include "state/UserMethods.h"

namespace {

using namespace plimsy;

GameState InProgress(int levelId) {
    GameState g;
    g.LevelId = levelId;
    g.PackId = levelId / 10;
    g.TotalLevelsPlayed = 3;
    g.LevelPackIndex = levelId % 10;
    g.WordsInWordBag = {"tan", "ant", "nat"};
    g.WordsFound = {"planet", "orbit", "comet"};
    for (int i = 0; i < 3; ++i) {
        Tile tile("a", i, {i, 2});
        tile.Hinted = true;
        g.HintedTiles.push_back(tile);
    }
    return g;
}

UserState RealisticRecord() {
    UserState s;
    s.Version = 4321;
    s.AcceptedTerms = true;
    s.RegisterDate = DateTime::FromParts(2023, 6, 1, 10, 0, 0);
    s.GemWalletAmount = 2400;
    s.HintOneLetterWallet = 12;
    s.CoreGameState = InProgress(612);
    s.CoreGameState->TotalLevelsPlayed = 600;
    for (int pack = 1; pack <= 60; ++pack)
        for (int level = 0; level < 10; ++level) s.CoreGameState->CompletedLevels[PackKey(pack)].Add(pack * 10 + level);
    const DateTime first = DateTime::FromParts(2024, 3, 1);
    for (int day = 0; day < 30; ++day) {
        const DateTime date = first.AddDays(day);
        // Finished days keep only their counters; the last day is still in progress.
        GameState daily;
        daily.LevelId = 5000 + day;
        daily.TotalLevelsPlayed = 3;
        s.DailyGameStates[DateKey(date)] = day == 29 ? InProgress(5000 + day) : daily;
        s.BrillianceEachDate[DateKey(date)] = 30 + day;
    }
    s.DailyClaimedRewards[MonthKey(first)] = 2;
    s.ReferredFriends = {"uid-a", "uid-b"};
    s.TilesPlayed = 18000;
    s.WordsPlayed = 4200;
    s.LevelsCompleted = 690;
    s.LongestWord = "constellation";
    s.TotalBrilliance = 9000;
    for (int i = 0; i < 12; ++i)
        s.Offers["offer_" + std::to_string(i)] = OfferData{first.AddDays(i), i % 3, i % 2 == 0};
    s.Inventory = {"badge_pack_10", "badge_pack_50", "badge_streak_7"};
    EventUserData event;
    event.EventName = "movie_event_spring";
    event.StartDate = first;
    event.EndDate = first.AddDays(7);
    for (int tier = 0; tier < 5; ++tier) {
        EventTierData t;
        t.LastPlayedDate = first.AddDays(tier);
        if (tier < 3) t.EventGameState = InProgress(9000 + tier);
        event.Progression.push_back(t);
    }
    s.EventUserStates = {event};
    return s;
}

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plimsy-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void BM_RecordEncode(benchmark::State& state) {
    const UserState record = RealisticRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = RecordFile::Encode(record);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RecordEncode)->Unit(benchmark::kMicrosecond);

void BM_RecordSave(benchmark::State& state) {
    ScratchFolder folder;
    const Persistance persistance(folder.path);
    UserState record = RealisticRecord();
    for (auto _ : state) {
        ++record.Version;
        if (auto error = persistance.WriteDataToFile(record)) {
            state.SkipWithError(error->c_str());
            break;
        }
    }
}
BENCHMARK(BM_RecordSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RecordLoad(benchmark::State& state) {
    ScratchFolder folder;
    const Persistance persistance(folder.path);
    persistance.WriteDataToFile(RealisticRecord());
    for (auto _ : state) benchmark::DoNotOptimize(persistance.Load<UserState>());
}
BENCHMARK(BM_RecordLoad)->Unit(benchmark::kMicrosecond);

// The cloud document text of the same record, for scale.
void BM_CloudDocumentEncode(benchmark::State& state) {
    const UserState record = RealisticRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        auto text = UserStateToDocument(record);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["doc_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CloudDocumentEncode)->Unit(benchmark::kMicrosecond);

// The record in play: UserMethods started over the scratch folder (no cloud), holding the
// realistic record, so every save below writes what a long-time player's device writes.
struct RecordInPlay {
    ScopedSession session;  // the record and progress writer of this run only
    ScratchFolder folder;
    RecordInPlay() {
        UserMethods::Instance().Init(folder.path.string());
        UserMethods::Instance().State() = RealisticRecord();
    }
    GameState& Core() { return *UserMethods::Instance().State().CoreGameState; }
};

const char* const kWords[] = {"planet", "orbit", "comet", "nebula", "quasar", "meteor", "galaxy", "pulsar"};

void BM_WordFoundSave(benchmark::State& state) {
    RecordInPlay play;
    size_t i = 0;
    for (auto _ : state) {
        // A level holds a handful of words; the list starts again as a new level would.
        if (i % 8 == 0) play.Core().WordsFound.clear();
        GameMethods::Instance().NewWordFound(play.Core(), kWords[i++ % 8]);
    }
    state.counters["saves_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WordFoundSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BonusWordFoundSave(benchmark::State& state) {
    RecordInPlay play;
    size_t i = 0;
    for (auto _ : state) {
        if (i % 8 == 0) play.Core().WordsInWordBag.clear();
        GameMethods::Instance().NewWordBagFound(play.Core(), kWords[i++ % 8]);
    }
}
BENCHMARK(BM_BonusWordFoundSave)->Unit(benchmark::kMicrosecond)->UseRealTime();
}  // namespace

BENCHMARK_MAIN();
