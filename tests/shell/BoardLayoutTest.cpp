// The game screen laid out for every board size the shipped catalogue uses, in the 750 x 1334
// portrait: the traced word's banner stays clear of the top bar's controls, and the board
// keeps a margin from both screen edges. Rectangles come from the objects the game built.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "GamePlay/GameGrid.h"
#include "GamePlay/TileActive.h"
#include "GamePlay/WordIndicator.h"
#include "LayoutRects.h"
#include "ShellTestUtil.h"
#include "runtime/Graphic.h"
#include "runtime/Image.h"
#include "runtime/Text.h"
#include "shell/GameApp.h"
#include "shell/shop/WalletIndicator.h"
#include "state/Persistance.h"
#include "platform/Session.h"

namespace plimsy::testing {
namespace {

struct BoardSize {
    int width, height;
    auto operator<=>(const BoardSize&) const = default;
};

struct LevelSlot {
    int32_t packId, index;
};

// The first generated level (no hand-made override) of each board size of the core packs.
std::map<BoardSize, LevelSlot> ShippedBoardSizes() {
    std::ifstream in(SourcePath("data/catalogue/core-packs.json"));
    const nlohmann::json catalogue = nlohmann::json::parse(in);
    std::map<BoardSize, LevelSlot> sizes;
    for (const auto& group : catalogue["allGamePacks"])
        for (const auto& pack : group["packs"]) {
            const auto& levels = pack["packLevels"];
            for (size_t i = 0; i < levels.size(); ++i) {
                if (levels[i].value("EnableLevelOverrides", false)) continue;
                const BoardSize size{levels[i]["boardSize"]["x"], levels[i]["boardSize"]["y"]};
                sizes.try_emplace(size, LevelSlot{pack["id"], static_cast<int32_t>(i)});
            }
        }
    return sizes;
}

class BoardLayout : public ::testing::Test {
protected:
    // Starts the game on a player who stands at the given level and opens its board.
    void OpenBoard(LevelSlot slot) {
        const std::filesystem::path dir = std::filesystem::path(PLIMSY_BIN_DIR) / "shell-test-user" / "BoardLayout";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        UserState record;
        record.AcceptedTerms = true;
        record.CoreGameState = GameState{};
        record.CoreGameState->PackId = slot.packId;
        record.CoreGameState->LevelPackIndex = slot.index;
        record.CoreGameState->TotalLevelsPlayed = 100;
        ASSERT_FALSE(Persistance(dir).WriteDataToFile(record));

        // Each start of the game is a new session, after the previous one has gone.
        game.reset();
        app.reset();
        session.reset();
        session = std::make_unique<ScopedSession>();
        RegisterBasicPopups();
        app = std::make_unique<HeadlessApp>();
        GameOptions options;
        options.userDir = dir.string();
        game = std::make_unique<GameApp>(app->Rt(), options);
        game->Start();
        ASSERT_TRUE(RunUntil([&] { return game->ActiveSceneName() == "MainScene" && app->IsVisible("PlayButton"); }));
        GameObject* play = app->Rt().Find("PlayButton");
        ASSERT_NE(play, nullptr);
        app->Advance(1);
        app->Tap(play->WorldPosition().x + 375, 667 - play->WorldPosition().y);
        ASSERT_TRUE(RunUntil([&] {
            grid = app->Rt().FindObjectOfType<GameGrid>();
            return game->ActiveSceneName() == "GameScene" && grid && grid->SetupFinished();
        }));
        app->Advance(1);
    }
    bool RunUntil(const std::function<bool()>& done, double seconds = 20) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            app->Frame();
        }
        return done();
    }
    void TearDown() override {
        game.reset();
        app.reset();
        session.reset();
    }

    std::unique_ptr<ScopedSession> session;
    std::unique_ptr<HeadlessApp> app;
    std::unique_ptr<GameApp> game;
    GameGrid* grid = nullptr;
};

TEST_F(BoardLayout, TheTracedWordAndTheBoardFitBetweenTheTopBarAndTheScreenEdges) {
    const auto sizes = ShippedBoardSizes();
    ASSERT_TRUE(sizes.count({3, 3}) && sizes.count({10, 10})) << "the catalogue's size classes changed";
    for (const auto& [size, slot] : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        OpenBoard(slot);
        ASSERT_NE(grid, nullptr);
        ASSERT_FALSE(grid->ActiveTiles().empty());

        // The banner at its widest, for the longest word the board can hold.
        auto* indicator = app->Rt().FindObjectOfType<WordIndicator>();
        ASSERT_NE(indicator, nullptr);
        const Vec2 at = indicator->bg->Owner().WorldPosition();
        const float widest = static_cast<float>(indicator->targetWidth) - 2 * indicator->padding;
        const Rect banner{at.x - widest / 2, at.y - WordIndicator::kBannerHeight / 2, widest,
                          WordIndicator::kBannerHeight};
        const Rect tracedWord = WorldRect(*indicator->text);

        std::vector<std::pair<std::string, Rect>> topBar;
        auto* wallet = app->Rt().FindObjectOfType<WalletIndicator>();
        ASSERT_NE(wallet, nullptr);
        topBar.push_back(
            {"gem counter", WorldRect(wallet->Owner(), {-WalletIndicator::kWidth / 2, -WalletIndicator::kHeight / 2,
                                                        WalletIndicator::kWidth, WalletIndicator::kHeight})});
        for (const char* name : {"BackButton", "LevelTitle"}) {
            GameObject* o = app->Rt().Find(name);
            ASSERT_NE(o, nullptr) << name;
            const Graphic* g = o->GetComponent<Graphic>();
            ASSERT_NE(g, nullptr) << name;
            topBar.push_back({name, WorldRect(*g)});
        }
        for (const auto& [name, rect] : topBar) {
            EXPECT_FALSE(Overlap(banner, rect))
                << "banner " << Describe(banner) << " under " << name << " " << Describe(rect);
            EXPECT_FALSE(Overlap(tracedWord, rect)) << "traced word under " << name;
        }

        // The board: clear of the banner, and a margin from both edges of the 750-wide design.
        Rect board{};
        bool first = true;
        for (TileActive* tile : grid->ActiveTiles()) {
            const Rect r = WorldRect(tile->Owner(), {-grid->CellSize() / 2, -grid->CellSize() / 2, grid->CellSize(),
                                                     grid->CellSize()});
            board = first ? r
                          : Rect::FromMinMax({std::min(board.x, r.x), std::min(board.y, r.y)},
                                             {std::max(board.XMax(), r.XMax()), std::max(board.YMax(), r.YMax())});
            first = false;
        }
        EXPECT_FALSE(Overlap(banner, board)) << "banner " << Describe(banner) << " on the board " << Describe(board);
        EXPECT_GE(board.x, -375.f + 40) << Describe(board);
        EXPECT_LE(board.XMax(), 375.f - 40) << Describe(board);
        for (const char* name : {"HintShowOneTile", "HintNextLetter"})
            if (GameObject* hint = app->Rt().Find(name)) {
                EXPECT_FALSE(Overlap(board, WorldRect(*hint->GetComponent<Graphic>()))) << name;
            }
    }
}

}  // namespace
}  // namespace plimsy::testing
