// The in-level tutorial over a headless board: the idle and tapping hand, its loop states, the
// one-time pointers and their device keys, and the board playing itself for recordings.
#include "BoardFixture.h"

#include "state/DeviceKeyNames.h"
#include "GamePlay/TutorialHelper.h"
#include "platform/Session.h"

namespace plimsy {
namespace {

using test::BoardLevel;
using test::BoardTest;
using test::MakeTemplate;

class TutorialTest : public BoardTest {
protected:
    void StartLevel(LevelDefinition level, GameBoardSetup setup = {}) {
        mode = std::shared_ptr<GameMode>(MakeMode({level}, {{MakeTemplate(4, 4), MakeTemplate(4, 4)}}));
        setup.showTutorialPopup = [this](const TutorialPopupRequest& r) { requests.push_back(r); };
        StartBoard(setup);
        app->Advance(0.4);  // the helper's start-up pause
    }
    static LevelDefinition HintLevel(int32_t id = 1) {
        LevelDefinition level = BoardLevel(id);
        level.showHint = true;
        return level;
    }
    std::vector<Vec2> WorldCenters(std::vector<GridPosition> cells) {
        std::vector<Vec2> out;
        for (GridPosition p : cells) out.push_back(board.grid->ActiveGrid(p.x, p.y)->Owner().WorldPosition());
        return out;
    }
    void TapCell(int x, int y) {
        app->Tap(Cell(x, y).x, Cell(x, y).y);
        app->Frame();
    }
    bool HandShown() const {
        GameObject* hand = board.tutorial->Hand();
        return hand && hand->ActiveInHierarchy();
    }

    std::vector<TutorialPopupRequest> requests;
};

TEST_F(TutorialTest, ThreeTapsInPlaceStartTheHandOnTheFirstUnfoundWordAndADragStopsIt) {
    StartLevel(HintLevel());
    TutorialHelper& tutorial = *board.tutorial;
    TapCell(1, 0);
    TapCell(1, 0);
    EXPECT_FALSE(tutorial.ContinueLooping());
    TapCell(1, 0);
    EXPECT_TRUE(tutorial.ContinueLooping());
    EXPECT_EQ(tutorial.Waypoints(), WorldCenters({{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    app->Advance(1.0);
    EXPECT_TRUE(HandShown());
    EXPECT_TRUE(tutorial.IsRunning());

    // Pressing and dragging across the board is the player tracing: the hand goes away.
    app->Press(Cell(2, 2).x, Cell(2, 2).y);
    app->MoveTo(Cell(3, 2).x, Cell(3, 2).y);
    EXPECT_FALSE(tutorial.ContinueLooping());
    EXPECT_FALSE(HandShown());
    app->Release(Cell(3, 2).x, Cell(3, 2).y);
    app->Frame();
    EXPECT_EQ(tutorial.CurrentTapCount(), 0);  // a touch that ended away from its start
}

TEST_F(TutorialTest, IdleHandLoopsWithPausesOverTheRemainingWordAndStopsAtTheLevelsEnd) {
    StartLevel(HintLevel());
    TutorialHelper& tutorial = *board.tutorial;
    Trace({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    EXPECT_FALSE(tutorial.ContinueLooping());
    app->Advance(5.2);  // nobody touches the screen
    ASSERT_TRUE(tutorial.ContinueLooping());
    EXPECT_EQ(tutorial.Waypoints(), WorldCenters({{0, 3}, {0, 2}, {0, 1}}));

    // One pass: 0.1 s in, 0.5 s a tile, 1 s rest, 0.1 s out; then 3 s hidden; then again.
    app->Advance(2.9);
    EXPECT_FALSE(tutorial.IsRunning());
    EXPECT_FALSE(HandShown());
    app->Advance(3.0);
    EXPECT_TRUE(tutorial.IsRunning());
    EXPECT_TRUE(HandShown());

    Trace({{0, 3}, {0, 2}, {0, 1}});  // the last word: the level ends
    EXPECT_FALSE(tutorial.ShowHints());
    EXPECT_FALSE(tutorial.ContinueLooping());
    EXPECT_FALSE(HandShown());
}

TEST_F(TutorialTest, WithEveryWordFoundTheHandTracesTheLastWord) {
    StartLevel(HintLevel());
    // Found words are matched by cells, so record both without ending the level through the board.
    for (const ::plimsy::Sequence& s : board.controller->CurrentLevel()->sequences) {
        WordSequence w;
        for (GridPosition p : s.positions) w.Add(board.grid->ActiveGrid(p.x, p.y));
        board.controller->AddNewFoundWord(w, false);
    }
    EXPECT_EQ(board.tutorial->GetFirstNotFoundSeq(), 1);
}

TEST_F(TutorialTest, LevelsWithoutTheHintFlagNeverShowTheHand) {
    StartLevel(BoardLevel());
    for (int i = 0; i < 4; ++i) TapCell(1, 0);
    app->Advance(6);
    EXPECT_FALSE(board.tutorial->ContinueLooping());
    EXPECT_FALSE(HandShown());
}

TEST_F(TutorialTest, TheBagPointerWaitsForAnOpenPopupToClose) {
    bool popupOpen = false;
    GameBoardSetup setup;
    setup.isPopupShowing = [&popupOpen] { return popupOpen; };
    StartLevel(BoardLevel(), setup);
    Trace({{0, 0}, {1, 0}, {2, 0}});  // "Car", a bonus word
    popupOpen = true;                 // the player opens the bag at once
    app->Advance(3);
    EXPECT_TRUE(requests.empty());
    popupOpen = false;
    app->Advance(0.1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].locText, TutorialHelper::kBonusWordTextKey);
}

TEST_F(TutorialTest, FirstBonusWordPointsAtTheBagOnceAndMarksTheDevice) {
    StartLevel(BoardLevel());
    Trace({{0, 0}, {1, 0}, {2, 0}});  // "Car", a bonus word
    EXPECT_TRUE(keys->HasKey("bonusWordTutorialUsed"));
    EXPECT_TRUE(requests.empty());  // the letters fly into the bag first
    app->Advance(1.2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].locText, TutorialHelper::kBonusWordTextKey);
    EXPECT_EQ(requests[0].objectToHighlight, &board.bag->Owner());
    EXPECT_TRUE(requests[0].showFinger);
    EXPECT_FLOAT_EQ(requests[0].fingerOffset, -40);
    EXPECT_TRUE(keys->HasKey("bonusWordTutorialUsed"));
    EXPECT_EQ(keys->GetInt("bonusWordTutorialUsed", 0), 1);
}

TEST_F(TutorialTest, BonusTutorialKeyOnlyNeedsToBePresent) {
    keys->SetInt("bonusWordTutorialUsed", 0);  // any value: it was shown
    StartLevel(BoardLevel());
    Trace({{0, 0}, {1, 0}, {2, 0}});
    app->Advance(1.2);
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(board.tutorial->AllHintsShown());
    EXPECT_FALSE(board.tutorial->Enabled());  // nothing left to teach on this level
}

TEST_F(TutorialTest, HintTutorialFromTheConfiguredLevelOnOnce) {
    const int32_t from = RemoteConfigs::GetInteger(RemoteConfigs::HintTutorialOnLevel);
    struct Case {
        int32_t id;
        bool keyBefore;
        bool shown;
    };
    for (const Case c : {Case{from - 1, false, false}, Case{from, false, true}, Case{from + 3, true, false}}) {
        SCOPED_TRACE(c.id);
        keys->values.clear();
        if (c.keyBefore) keys->SetInt("hintTutorialUsed", 1);
        requests.clear();
        StartLevel(BoardLevel(c.id));
        const bool hintRequest = !requests.empty() && requests[0].locText == TutorialHelper::kHintTextKey;
        EXPECT_EQ(hintRequest, c.shown);
        EXPECT_EQ(keys->HasKey("hintTutorialUsed"), c.shown || c.keyBefore);
        if (c.shown) {
            EXPECT_FLOAT_EQ(requests[0].fingerOffset, -55);
        }
        app.reset();
        // The next case starts the game afresh over the same player folder.
        GameSession::Current().Remove<GameMethods>();
        GameSession::Current().Remove<UserMethods>();
        UserMethods::Instance().Init(folder.Path().string());
        GameMethods::Instance().Init();
    }
}

TEST_F(TutorialTest, DailyLevelsShowNoPointersButKeepTheIdleHand) {
    mode = std::shared_ptr<GameMode>(MakeMode({HintLevel(40)}, {{MakeTemplate(4, 4), MakeTemplate(4, 4)}}));
    mode->Type = GameModeType::Daily;
    GameBoardSetup setup;
    setup.showTutorialPopup = [this](const TutorialPopupRequest& r) { requests.push_back(r); };
    StartBoard(setup);
    ASSERT_EQ(board.controller->GetGameModeType(), GameModeType::Daily);
    app->Advance(0.4);
    Trace({{0, 0}, {1, 0}, {2, 0}});  // a bonus word
    app->Advance(5.5);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(keys->HasKey("bonusWordTutorialUsed"));
    EXPECT_FALSE(keys->HasKey("hintTutorialUsed"));
    EXPECT_TRUE(board.tutorial->ContinueLooping());
}

TEST_F(TutorialTest, FinishAnimationTracesEveryWordInLevelOrderWithTheHand) {
    StartLevel(BoardLevel());
    std::vector<std::string> traced;
    auto c = board.controller->OnChangesToSequence.Connect([&](const WordSequence& s) {
        if (traced.empty() || traced.back() != s.Word()) traced.push_back(s.Word());
    });
    board.grid->FinishLevelAdAnimationIncludeFinger();
    app->Advance(2.05);
    EXPECT_TRUE(traced.empty());  // a 2 s lead before anything moves
    EXPECT_TRUE(HandShown());     // the hand is already on the first letter
    app->Advance(0.15);
    EXPECT_EQ(traced, std::vector<std::string>{"C"});
    app->Advance(0.4);
    EXPECT_EQ(traced.back(), "Ca");
    app->Advance(1.3);  // "Cart" complete, lifted, 1.5 s pause
    EXPECT_EQ(traced, (std::vector<std::string>{"C", "Ca", "Car", "Cart", ""}));
    EXPECT_EQ(Core().WordsFound, std::vector<std::string>{"Cart"});
    app->Advance(4);
    EXPECT_EQ(traced, (std::vector<std::string>{"C", "Ca", "Car", "Cart", "", "d", "do", "dog", ""}));
    EXPECT_TRUE(board.controller->IsLevelComplete());
    EXPECT_FALSE(HandShown());
    c.Disconnect();
}

TEST_F(TutorialTest, FinishAnimationSkipsWordsAlreadyFound) {
    StartLevel(BoardLevel());
    Trace({{0, 3}, {0, 2}, {0, 1}});
    std::vector<std::string> traced;
    auto c = board.controller->OnChangesToSequence.Connect([&](const WordSequence& s) {
        if (traced.empty() || traced.back() != s.Word()) traced.push_back(s.Word());
    });
    board.grid->FinishLevelAdAnimation();
    app->Advance(9);
    EXPECT_EQ(traced, (std::vector<std::string>{"C", "Ca", "Car", "Cart", ""}));
    EXPECT_EQ(board.controller->FoundSequences().size(), 2u);
    EXPECT_FALSE(board.tutorial->Hand());  // without the finger no hand is made
    c.Disconnect();
}

}  // namespace
}  // namespace plimsy
