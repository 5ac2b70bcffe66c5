// A headless game scene with the board built over a small level, a fresh player record and a
// fresh device key store, for the board-play tests.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "../modes/ModesFixture.h"
#include "GamePlay/BonusWordBag.h"
#include "GamePlay/GameController.h"
#include "GamePlay/GameGrid.h"
#include "GamePlay/GameSceneContent.h"
#include "GamePlay/GameTimer.h"
#include "GamePlay/WordIndicator.h"
#include "platform/KeyValueStore.h"
#include "runtime/Image.h"
#include "runtime/Scene.h"
#include "runtime/Text.h"
#include "runtime/SceneManager.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy::test {

class MemoryKeys final : public IKeyValueStore {
public:
    bool HasKey(std::string_view key) const override { return values.count(std::string(key)) > 0; }
    int GetInt(std::string_view key, int d) const override {
        auto it = values.find(std::string(key));
        return it == values.end() ? d : std::atoi(it->second.c_str());
    }
    std::string GetString(std::string_view key, std::string_view d = {}) const override {
        auto it = values.find(std::string(key));
        return it == values.end() ? std::string(d) : it->second;
    }
    void SetInt(std::string_view key, int v) override { values[std::string(key)] = std::to_string(v); }
    void SetString(std::string_view key, std::string_view v) override { values[std::string(key)] = std::string(v); }
    void DeleteKey(std::string_view key) override { values.erase(std::string(key)); }
    std::optional<std::string> Save() override { return std::nullopt; }
    std::map<std::string, std::string> values;
};

// 4 x 4, row 0 at the bottom:
//   y=3  d . . .
//   y=2  o . . .
//   y=1  g . . .
//   y=0  C a r t      "Cart" begins on (0,0), "dog" on (0,3); "car" is a bonus word.
inline LevelDefinition BoardLevel(int32_t id = 1) {
    LevelDefinition level;
    level.Id = id;
    level.name = "board_test";
    level.width = 4;
    level.height = 4;
    Sequence cart;
    cart.AddWord(LanguageCode::English, "Cart");
    cart.positions = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Sequence dog;
    dog.AddWord(LanguageCode::English, "dog");
    dog.positions = {{0, 3}, {0, 2}, {0, 1}};
    level.sequences = {cart, dog};
    LevelWords words;
    words.code = LanguageCode::English;
    words.CreateTrie({"Car", "dog", "Cart"});
    level.allWords = {words};
    return level;
}

class BoardTest : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        keys = std::make_shared<MemoryKeys>();
        previousKeys = DeviceKeys::Install(keys);
    }
    void TearDown() override {
        app.reset();
        DeviceKeys::Install(previousKeys);
        ModesTest::TearDown();
    }

    // Builds the scene and runs frames until the board is set up.
    void StartBoard(GameBoardSetup setup = {}) {
        if (!mode)
            mode = std::shared_ptr<GameMode>(MakeMode({BoardLevel()}, {{MakeTemplate(4, 4), MakeTemplate(4, 4)}}));
        setup.gameModes = {mode};
        setup.loadNextScene = false;
        // A board of an earlier app in the same test went with that app.
        board = {};
        app = std::make_unique<HeadlessApp>();
        app->Rt().Scenes().RegisterScene("BoardScene", [this, setup](Scene& s) {
            board = BuildGameBoard(*s.CreateObject("Board"), setup);
        });
        app->Rt().Scenes().LoadScene("BoardScene");
        for (int i = 0; i < 20 && !(board.grid && board.grid->SetupFinished()); ++i) app->Frame();
        ASSERT_TRUE(board.grid && board.grid->SetupFinished());
    }

    // Window pixels of a cell's centre (4 x 4: cell 150, step 160, board centred on the origin).
    static Vec2 Cell(int x, int y) {
        return {375.f + 160.f * static_cast<float>(x) - 245.f, 667.f - (160.f * static_cast<float>(y) - 245.f)};
    }

    void Trace(std::vector<GridPosition> cells, int finger = 0) {
        app->Press(Cell(cells[0].x, cells[0].y).x, Cell(cells[0].x, cells[0].y).y, finger);
        for (size_t i = 1; i < cells.size(); ++i)
            app->MoveTo(Cell(cells[i].x, cells[i].y).x, Cell(cells[i].x, cells[i].y).y, finger);
        const Vec2 last = Cell(cells.back().x, cells.back().y);
        app->Release(last.x, last.y, finger);
        app->Frame();
    }

    std::shared_ptr<MemoryKeys> keys;
    std::shared_ptr<IKeyValueStore> previousKeys;
    std::shared_ptr<GameMode> mode;
    std::unique_ptr<HeadlessApp> app;
    GameBoard board;
};

}  // namespace plimsy::test
