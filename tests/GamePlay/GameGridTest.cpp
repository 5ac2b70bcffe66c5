// The board in play over a headless game scene: building, tracing, matching, recording,
// completing and restoring a level.
#include "BoardFixture.h"

#include "state/DeviceKeyNames.h"
#include "platform/Log.h"
#include "runtime/Text.h"

namespace plimsy {
namespace {

using test::BoardTest;

class GameGridTest : public BoardTest {};

TEST_F(GameGridTest, BuildsTheBoardWithCellsByRowAndRecordsTheNewLevel) {
    StartBoard();
    GameGrid& grid = *board.grid;
    EXPECT_EQ(grid.ActiveTiles().size(), 7u);  // holes make no tile
    EXPECT_FLOAT_EQ(grid.CellSize(), 150);
    EXPECT_FLOAT_EQ(grid.Height(), 630);  // four rows and three gaps
    ASSERT_TRUE(grid.ActiveGrid(0, 3));
    EXPECT_EQ(grid.ActiveGrid(0, 3)->GetTile().Letter, "d");
    EXPECT_EQ(grid.ActiveGrid(1, 1), nullptr);
    EXPECT_FLOAT_EQ(grid.ActiveGrid(0, 3)->Owner().LocalPosition().y, 235);  // rows grow upwards
    EXPECT_EQ(Core().LevelId, 1);  // StartNewLevel ran for the level chosen now
    EXPECT_TRUE(DeviceKeyNames::TutorialFirstLevelTrack.IsDone(*keys));
    // Word colours are handed out in level order.
    EXPECT_EQ(grid.ActiveGrid(0, 0)->Gradient().Evaluate(0), grid.colorsVisuals[0].Evaluate(0));
    EXPECT_EQ(grid.ActiveGrid(0, 3)->Gradient().Evaluate(0), grid.colorsVisuals[1].Evaluate(0));
}

TEST_F(GameGridTest, DraggingAlongAHiddenWordFindsAndSavesIt) {
    StartBoard();
    std::vector<std::string> found;
    std::vector<std::string> traced;
    auto c1 = board.controller->OnWordFound.Connect([&](const WordSequence& s) { found.push_back(s.Word()); });
    auto c2 = board.controller->OnChangesToSequence.Connect([&](const WordSequence& s) { traced.push_back(s.Word()); });
    const int versionBefore = User().Version;

    Trace({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(found, std::vector<std::string>{"Cart"});
    EXPECT_EQ(traced, (std::vector<std::string>{"C", "Ca", "Car", "Cart", ""}));
    EXPECT_EQ(Core().WordsFound, std::vector<std::string>{"Cart"});
    EXPECT_GT(User().Version, versionBefore);
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(board.grid->ActiveGrid(x, 0)->IsLocked());
    EXPECT_TRUE(board.grid->CurrentSequence().IsEmpty());
    EXPECT_TRUE(board.controller->FoundWordBagWords().empty());  // a hidden word is not also a bonus word
    c1.Disconnect();
    c2.Disconnect();
}

TEST_F(GameGridTest, WrongWordsAndRefusedStepsRecordNothing) {
    StartBoard();
    int events = 0;
    auto c1 = board.controller->OnWordFound.Connect([&](const WordSequence&) { ++events; });
    auto c2 = board.controller->OnWordBagFound.Connect([&](const std::string&) { ++events; });

    Trace({{0, 0}, {0, 1}});  // "Cg": traceable, no word
    Trace({{1, 0}, {2, 0}});  // not a start tile: nothing is traced
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(Core().WordsFound.empty());
    EXPECT_TRUE(Core().WordsInWordBag.empty());

    // Going back over the path takes tiles off again.
    app->Press(Cell(0, 0).x, Cell(0, 0).y);
    app->MoveTo(Cell(1, 0).x, Cell(1, 0).y);
    app->MoveTo(Cell(2, 0).x, Cell(2, 0).y);
    app->MoveTo(Cell(1, 0).x, Cell(1, 0).y);
    EXPECT_EQ(board.grid->CurrentSequence().Word(), "Ca");
    app->Release(Cell(1, 0).x, Cell(1, 0).y);
    app->Frame();
    EXPECT_EQ(events, 0);
}

TEST_F(GameGridTest, BonusWordIsRecordedOnceAndCounted) {
    StartBoard();
    std::vector<std::string> bag;
    auto c = board.controller->OnWordBagFound.Connect([&](const std::string& w) { bag.push_back(w); });
    Trace({{0, 0}, {1, 0}, {2, 0}});
    Trace({{0, 0}, {1, 0}, {2, 0}});  // already in the bag: nothing happens
    EXPECT_EQ(bag, std::vector<std::string>{"Car"});
    EXPECT_EQ(Core().WordsInWordBag, std::vector<std::string>{"Car"});
    EXPECT_EQ(board.bag->amount, 1);
    EXPECT_EQ(board.bag->text->GetText(), "1");
    app->Advance(1.2);  // the flying letters arrive and go
    EXPECT_EQ(app->Rt().Find("FlyingLetter"), nullptr);
}

TEST_F(GameGridTest, ATraceThatCountsForNothingShakesAndARepeatedBonusWordSaysSo) {
    StartBoard();
    std::vector<std::pair<std::string, bool>> rejected;
    auto c = board.controller->OnWordRejected.Connect(
        [&](const WordSequence& s, bool repeat) { rejected.emplace_back(s.Word(), repeat); });
    auto shaking = [&](std::vector<GridPosition> cells) {
        bool all = true;
        for (GridPosition p : cells) all = all && board.grid->ActiveGrid(p.x, p.y)->IsShaking();
        return all;
    };
    const std::vector<GridPosition> car{{0, 0}, {1, 0}, {2, 0}};
    Trace(car);  // a new bonus word is no rejection
    EXPECT_TRUE(rejected.empty());
    app->Advance(1.2);
    const int versionBefore = User().Version;
    const float home = board.grid->ActiveGrid(1, 0)->Owner().LocalPosition().x;

    Trace(car);
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0], std::make_pair(std::string("Car"), true));
    EXPECT_TRUE(shaking(car));
    EXPECT_EQ(board.indicator->text->GetText(), "Already found");
    EXPECT_TRUE(board.indicator->bg->Owner().ActiveSelf());
    float swing = 0;
    for (int i = 0; i < 8; ++i) {
        app->Frame();
        swing = std::max(swing, std::abs(board.grid->ActiveGrid(1, 0)->Owner().LocalPosition().x - home));
    }
    EXPECT_GT(swing, 5);  // it moves
    app->Advance(1.5);
    EXPECT_FALSE(shaking(car));
    EXPECT_FLOAT_EQ(board.grid->ActiveGrid(1, 0)->Owner().LocalPosition().x, home);  // and comes back
    EXPECT_FALSE(board.indicator->bg->Owner().ActiveSelf());                         // the message went by itself

    const std::vector<GridPosition> cgo{{0, 0}, {0, 1}, {0, 2}};
    Trace(cgo);  // no word at all: a shake, no message
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_EQ(rejected[1], std::make_pair(std::string("Cgo"), false));
    EXPECT_TRUE(shaking(cgo));
    EXPECT_FALSE(board.indicator->bg->Owner().ActiveSelf());

    Trace({{0, 0}, {0, 1}});  // two letters are a slip, not an attempt
    EXPECT_EQ(rejected.size(), 2u);
    EXPECT_EQ(Core().WordsInWordBag, std::vector<std::string>{"Car"});
    EXPECT_TRUE(Core().WordsFound.empty());
    EXPECT_EQ(User().Version, versionBefore);  // nothing recorded
}

TEST_F(GameGridTest, BannerShowsTheTracedWord) {
    StartBoard();
    app->Press(Cell(0, 3).x, Cell(0, 3).y);
    app->MoveTo(Cell(0, 2).x, Cell(0, 2).y);
    app->Frame();
    EXPECT_EQ(board.indicator->text->GetText(), "DO");
    EXPECT_TRUE(board.indicator->bg->Owner().ActiveSelf());
    app->Release(Cell(0, 2).x, Cell(0, 2).y);
    app->Frame();
    EXPECT_FALSE(board.indicator->bg->Owner().ActiveSelf());
    // Nothing above it here: the banner's lower edge 55 above the board's top row.
    EXPECT_FLOAT_EQ(board.indicator->Owner().LocalPosition().y, 630 * 0.5f + 55 + 45);
    EXPECT_FLOAT_EQ(board.grid->Owner().LocalPosition().y, 0);
    EXPECT_FLOAT_EQ(board.indicator->LetterX(0, 4), -50);
    EXPECT_FLOAT_EQ(board.indicator->LetterX(3, 4), 40);
}

TEST_F(GameGridTest, RealTouchesWaitWhileAPopupShowsButProgramTouchesDoNot) {
    bool popup = true;
    GameBoardSetup setup;
    setup.isPopupShowing = [&popup] { return popup; };
    StartBoard(setup);
    Trace({{0, 3}, {0, 2}, {0, 1}});
    EXPECT_TRUE(Core().WordsFound.empty());
    board.grid->CheatMakeWord();  // finger -1
    EXPECT_EQ(Core().WordsFound.size(), 1u);
}

TEST_F(GameGridTest, LastWordCompletesTheLevelAndHandsOver) {
    GameBoardSetup setup;
    std::optional<SceneParameters::Parameters> handed;
    setup.placeSceneParameters = [&handed](SceneParameters::Parameters p) { handed = std::move(p); };
    bool popupShown = false;
    setup.showLevelComplete = [&popupShown](bool, int32_t, int32_t) { popupShown = true; };
    StartBoard(setup);
    int completions = 0;
    auto c = board.controller->OnLevelComplete.Connect([&] { ++completions; });
    keys->SetString(DeviceKeyNames::TimeSpent, "00:01:00");

    Trace({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(board.controller->IsLevelComplete());
    Trace({{0, 3}, {0, 2}, {0, 1}});
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(board.controller->IsLevelComplete());
    EXPECT_EQ(Core().TotalLevelsPlayed, 1);
    EXPECT_EQ(Core().LevelPackIndex, 1);  // the next template of the same pack
    EXPECT_EQ(keys->GetInt("completed_level", -1), 1);
    EXPECT_FALSE(keys->HasKey(DeviceKeyNames::TimeSpent));
    EXPECT_FALSE(board.timer->timerRunning);

    app->Advance(2);
    EXPECT_TRUE(popupShown);
    EXPECT_TRUE(board.controller->HandedOff());
    ASSERT_TRUE(handed);
    EXPECT_TRUE(handed->count("image"));
}

TEST_F(GameGridTest, LastTemplateOfTheLastPackReportsAndStaysInComingSoon) {
    Core().LevelPackIndex = 1;
    StartBoard();
    board.grid->FinishLevel();
    const auto& reports = crashes.Reports();
    EXPECT_NE(std::find(reports.begin(), reports.end(), "Reached the last pack 999"), reports.end());
    EXPECT_EQ(Core().LevelPackIndex, 0);
}

TEST_F(GameGridTest, WithoutAPopupTheNextLevelFollowsAfterADelay) {
    StartBoard();
    LogCapture log;
    board.grid->FinishLevel();
    app->Advance(0.9);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Level complete popup not available; going on to the next level"));
    EXPECT_FALSE(board.controller->HandedOff());
    app->Advance(1.5);
    EXPECT_TRUE(board.controller->HandedOff());
}

TEST_F(GameGridTest, RebuildingFromTheSavedStateRestoresWordsBagAndHints) {
    StartBoard();
    Trace({{0, 3}, {0, 2}, {0, 1}});
    Trace({{0, 0}, {1, 0}, {2, 0}});
    Tile hinted("r", 2, {2, 0});
    hinted.Hinted = true;
    Core().HintedTiles = {hinted, Tile("x", 1, {9, 9})};  // one beyond the board
    const int32_t startsBefore = User().Version;

    board = {};
    mode.reset();  // a fresh mode, as a new game scene would have
    StartBoard();
    GameGrid& grid = *board.grid;
    EXPECT_EQ(board.controller->FoundSequences().size(), 1u);
    EXPECT_EQ(board.controller->FoundSequences()[0].Word(), "dog");
    EXPECT_TRUE(grid.ActiveGrid(0, 1)->IsLocked());
    EXPECT_TRUE(grid.ActiveGrid(0, 1)->tick->Owner().ActiveSelf());        // found look, not colour alone
    EXPECT_EQ(grid.ActiveGrid(0, 2)->Shape(), TileShape::SquareVertical);  // dressed as one band
    EXPECT_FALSE(grid.ActiveGrid(0, 0)->IsLocked());
    EXPECT_EQ(board.controller->FoundWordBagWords(), std::vector<std::string>{"Car"});
    EXPECT_EQ(board.bag->amount, 1);
    EXPECT_EQ(board.bag->text->GetText(), "1");
    ASSERT_EQ(grid.HintedTiles().size(), 1u);
    EXPECT_EQ(grid.HintedTiles()[0]->Position(), (GridPosition{2, 0}));
    EXPECT_EQ(grid.ActiveGrid(2, 0)->hintIndicator->GetText(), "3");
    EXPECT_EQ(Core().LevelId, 1);
    EXPECT_EQ(User().Version, startsBefore);  // resumed, not started again

    // Found tiles cannot be touched: C can no longer step up into the found word.
    app->Press(Cell(0, 0).x, Cell(0, 0).y);
    app->MoveTo(Cell(0, 1).x, Cell(0, 1).y);
    EXPECT_EQ(grid.CurrentSequence().Word(), "C");
    app->Release(Cell(0, 1).x, Cell(0, 1).y);
    app->Frame();

    // Finding the last word completes the resumed level.
    int completions = 0;
    auto c = board.controller->OnLevelComplete.Connect([&] { ++completions; });
    Trace({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(completions, 1);
}

TEST_F(GameGridTest, ASavedStateWithEveryWordFoundCompletesOnBuild) {
    mode = std::shared_ptr<GameMode>(
        MakeMode({test::BoardLevel()}, {{test::MakeTemplate(4, 4), test::MakeTemplate(4, 4)}}));
    Core().LevelId = 1;
    Core().WordsFound = {"Cart", "dog"};
    StartBoard();
    EXPECT_TRUE(board.controller->IsLevelComplete());
    EXPECT_EQ(Core().TotalLevelsPlayed, 1);
}

TEST_F(GameGridTest, ProgressOfAnotherLevelIsDroppedWhenALevelIsChosenInItsPlace) {
    LogCapture log;
    mode = std::shared_ptr<GameMode>(MakeMode({test::BoardLevel(1)}, {{test::MakeTemplate(4, 4)}}));
    Core().LevelId = 77;  // no such level: the mode picks level 1, records it as new
    Core().WordsFound = {"dog"};
    Core().WordsInWordBag = {"Car"};
    StartBoard();
    EXPECT_EQ(Core().LevelId, 1);
    EXPECT_TRUE(board.controller->FoundSequences().empty());
    EXPECT_TRUE(board.controller->FoundWordBagWords().empty());
    EXPECT_FALSE(board.grid->ActiveGrid(0, 1)->IsLocked());
    EXPECT_TRUE(Core().WordsFound.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "State not matching current active level board_test"));
}

TEST_F(GameGridTest, BonusGemsFlyToTheTopBarOneByOneAtTheLevelsEnd) {
    GameBoardSetup setup;
    int arrived = 0;
    setup.addGemsToCounter = [&arrived](int32_t n) { arrived += n; };
    Core().LevelId = 1;
    Core().WordsInWordBag = {"x1", "x2"};
    mode = std::shared_ptr<GameMode>(
        MakeMode({test::BoardLevel()}, {{test::MakeTemplate(4, 4), test::MakeTemplate(4, 4)}}));
    StartBoard(setup);
    EXPECT_EQ(board.bag->text->GetText(), "2");  // restored bonus words count from the start
    Trace({{0, 0}, {1, 0}, {2, 0}});             // a third one
    std::vector<std::string> counter;
    board.grid->FinishLevel();
    for (int i = 0; i < 120; ++i) {
        app->Frame();
        const std::string& t = board.bag->text->GetText();
        if (counter.empty() || counter.back() != t) counter.push_back(t);
    }
    EXPECT_EQ(counter, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(arrived, 3);
    EXPECT_EQ(app->Rt().Find("FlyingGem"), nullptr);
}

TEST_F(GameGridTest, RestoredHintsStartTheHighlightOnlyForRunsLongerThanOneTile) {
    Core().LevelId = 1;
    Tile a("a", 1, {1, 0}), r("r", 2, {2, 0}), o("o", 1, {0, 2});
    a.Hinted = r.Hinted = o.Hinted = true;
    Core().HintedTiles = {a, r, o};
    mode = std::shared_ptr<GameMode>(MakeMode({test::BoardLevel()}, {{test::MakeTemplate(4, 4)}}));
    StartBoard();
    EXPECT_EQ(board.grid->HintedTiles().size(), 3u);
    Image* aMark = board.grid->ActiveGrid(1, 0)->hintSprite;
    Image* oMark = board.grid->ActiveGrid(0, 2)->hintSprite;
    float aLowest = 1, oLowest = 1;
    for (int i = 0; i < 6 * 60; ++i) {
        app->Frame();
        aLowest = std::min(aLowest, aMark->Alpha());
        oLowest = std::min(oLowest, oMark->Alpha());
    }
    EXPECT_LT(aLowest, 0.5f);     // "Cart": a and r are a run of two
    EXPECT_FLOAT_EQ(oLowest, 1);  // "dog": o alone is not animated
}

}  // namespace
}  // namespace plimsy
