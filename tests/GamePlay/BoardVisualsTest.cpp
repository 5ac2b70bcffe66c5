// What the board shows around a found word: the sparks over its tiles, and the bag's list of
// bonus words handed to the popup in the order found.
#include "BoardFixture.h"

#include "runtime/ParticleSystem.h"

namespace plimsy {
namespace {

using test::BoardLevel;
using test::BoardTest;
using test::MakeTemplate;

class BoardVisualsTest : public BoardTest {};

TEST_F(BoardVisualsTest, FoundWordThrowsSparksInItsColourThatClearAway) {
    StartBoard();
    Trace({{0, 3}, {0, 2}, {0, 1}});
    for (GridPosition p : {GridPosition{0, 3}, GridPosition{0, 2}, GridPosition{0, 1}}) {
        TileActive* tile = board.grid->ActiveGrid(p.x, p.y);
        auto* sparks = tile->Owner().GetComponentInChildren<ParticleSystem>();
        ASSERT_TRUE(sparks) << p.x << "," << p.y;
        EXPECT_GT(sparks->ParticleCount(), 0u);
        EXPECT_EQ(sparks->Settings().colorOverLifetime.Evaluate(0), tile->Gradient().Evaluate(0));
    }
    // A tile not in the word stays quiet.
    EXPECT_FALSE(board.grid->ActiveGrid(1, 0)->Owner().GetComponentInChildren<ParticleSystem>());
    app->Advance(1.5);
    EXPECT_FALSE(board.grid->ActiveGrid(0, 2)->Owner().GetComponentInChildren<ParticleSystem>());
}

TEST_F(BoardVisualsTest, BagOpensTheListOfThisLevelsBonusWordsInTheOrderFound) {
    LevelDefinition level = BoardLevel();
    level.allWords[0].CreateTrie({"Car", "dog", "Cart", "Ca", "do"});
    mode = std::shared_ptr<GameMode>(MakeMode({level}, {{MakeTemplate(4, 4), MakeTemplate(4, 4)}}));
    std::vector<std::vector<std::string>> shown;
    GameBoardSetup setup;
    setup.showWordBag = [&](const std::vector<std::string>& words) { shown.push_back(words); };
    StartBoard(setup);
    const Vec2 bag{375 - 290, 667 + 500};  // the bag sits left of the hint buttons
    app->Tap(bag.x, bag.y);
    app->Frame();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].empty());

    Trace({{0, 3}, {0, 2}});          // "do"
    Trace({{0, 0}, {1, 0}, {2, 0}});  // "Car"
    Trace({{0, 3}, {0, 2}, {0, 1}});  // "dog" is hidden, not a bonus word
    app->Tap(bag.x, bag.y);
    app->Frame();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], (std::vector<std::string>{"do", "Car"}));
    EXPECT_EQ(board.bag->text->GetText(), "2");
}

}  // namespace
}  // namespace plimsy
