// The board in play on a 10 x 10 level under the headless backend: the set-up of a resumed
// level (building the tiles and restoring found words, bonus words and hints) and the cost of a
// frame while a finger traces back and forth across the board. Read the tracing frame against
// the idle-board frame measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "GamePlay/GameGrid.h"
#include "modes/GameMethods.h"
#include "modes/GameMode.h"
#include "GamePlay/GameSceneContent.h"
#include "state/LanguageMethods.h"
#include "state/UserMethods.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"
#include "runtime/headless/HeadlessApp.h"
#include "platform/Session.h"

namespace {

using namespace plimsy;

constexpr int kSize = 10;

// Ten rows, each one hidden word of ten letters starting at the left edge.
LevelDefinition BigLevel() {
    LevelDefinition level;
    level.Id = 42;
    level.name = "bench_10x10";
    level.width = kSize;
    level.height = kSize;
    std::vector<std::string> bonus;
    for (int y = 0; y < kSize; ++y) {
        std::string word;
        for (int x = 0; x < kSize; ++x) word += static_cast<char>('a' + (x + y) % 26);
        Sequence s;
        s.AddWord(LanguageCode::English, word);
        for (int x = 0; x < kSize; ++x) s.positions.push_back({x, y});
        level.sequences.push_back(s);
        bonus.push_back(word.substr(0, 3));
        bonus.push_back(word.substr(0, 5));
    }
    LevelWords words;
    words.code = LanguageCode::English;
    words.CreateTrie(bonus);
    level.allWords = {words};
    return level;
}

struct BoardWorld {
    ScopedSession session;  // the record and progress writer of this run only
    BoardWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plimsy-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        UserMethods::Instance().Init(folder.string());
        GameMethods::Instance().Init();
        mode = std::make_shared<GameMode>();
        mode->typeLevels = LevelSource::FromLevels({BigLevel()});
        mode->allLevels = {mode->typeLevels};
        PackCollection collection;
        LevelPack pack;
        LevelTemplate t;
        t.boardSize = {kSize, kSize};
        pack.packLevels = {t, t};
        collection.packs.push_back(pack);
        mode->packBundle.allGamePacks.push_back(collection);
        LevelPack soon;
        soon.id = 999;
        soon.comingSoonPack = true;
        mode->packBundle.comingSoonPack.packs.push_back(soon);

        // A resumed level: half the words found, two bonus words, a few hinted tiles.
        GameState& state = GameMethods::Instance().CoreGameState();
        state.LevelId = 42;
        LevelDefinition level = BigLevel();
        for (int y = 0; y < kSize; y += 2)
            state.WordsFound.push_back(level.sequences[static_cast<size_t>(y)].DefaultWord());
        state.WordsInWordBag = {"bcd", "defgh"};
        for (int y = 1; y < kSize; y += 2) {
            Tile hinted("x", 1, {1, y});
            hinted.Hinted = true;
            state.HintedTiles.push_back(hinted);
        }
        app.Rt().Scenes().RegisterScene("Board", [this](Scene& s) {
            GameBoardSetup setup;
            setup.gameModes = {mode};
            setup.loadNextScene = false;
            board = BuildGameBoard(*s.CreateObject("Board"), setup);
        });
    }
    ~BoardWorld() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Load() {
        board = {};
        app.Rt().Scenes().LoadScene("Board");
        for (int i = 0; i < 30 && !(board.grid && board.grid->SetupFinished()); ++i) app.Frame();
    }
    // Window pixels of a cell's centre.
    Vec2 Cell(int x, int y) const {
        const float cell = board.grid->CellSize();
        const float step = cell + static_cast<float>(board.grid->spacing);
        const float offset = step * kSize * 0.5f - cell * 0.5f;
        const Vec2 world = board.grid->Owner().TransformPoint(
            {step * static_cast<float>(x) - offset, step * static_cast<float>(y) - offset});
        return {375 + world.x, 667 - world.y};
    }

    std::filesystem::path folder;
    std::shared_ptr<GameMode> mode;
    HeadlessApp app;
    GameBoard board;
};

void BM_BoardSetup10x10(benchmark::State& state) {
    BoardWorld world;
    for (auto _ : state) {
        world.Load();
        if (!world.board.grid || !world.board.grid->SetupFinished()) state.SkipWithError("board not built");
        benchmark::DoNotOptimize(world.board.grid);
    }
    state.counters["tiles"] = static_cast<double>(world.board.grid ? world.board.grid->ActiveTiles().size() : 0);
}
BENCHMARK(BM_BoardSetup10x10)->Unit(benchmark::kMillisecond);

void BM_IdleBoardFrame(benchmark::State& state) {
    BoardWorld world;
    world.Load();
    for (auto _ : state) world.app.Frame();
}
BENCHMARK(BM_IdleBoardFrame)->Unit(benchmark::kMicrosecond);

void BM_TracingFrame(benchmark::State& state) {
    BoardWorld world;
    world.Load();
    // Row 1 is not found: trace along it from its start tile and back, a cell per frame.
    const int row = 1;
    const Vec2 start = world.Cell(0, row);
    world.app.Press(start.x, start.y);
    int x = 0, step = 1;
    for (auto _ : state) {
        x += step;
        if (x == kSize - 1 || x == 0) step = -step;
        const Vec2 p = world.Cell(x, row);
        world.app.MoveTo(p.x, p.y);
    }
    state.counters["traced"] = static_cast<double>(world.board.grid->CurrentSequence().Tiles().size());
}
BENCHMARK(BM_TracingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
