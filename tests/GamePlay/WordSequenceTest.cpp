// The tracing rule, the band shapes of a traced path and the comparison with hidden words.
#include <gtest/gtest.h>

#include <map>

#include "LevelGeneration/LevelDefinition.h"
#include "GamePlay/TileActive.h"
#include "GamePlay/WordSequence.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Text.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy {
namespace {

// A 3 x 3 block of tiles; (0,0) and (2,0) are start tiles.
class WordSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) {
                GameObject* o = app.Rt().CreateObject("T");
                TileActive* t = TileActive::Create(*o, 100);
                const bool start = y == 0 && x != 1;
                t->Setup(Tile(std::string(1, static_cast<char>('a' + x * 3 + y)), start ? 0 : 1, {x, y}), blue);
                tiles[{x, y}] = t;
            }
    }
    TileActive* At(int x, int y) { return tiles[{x, y}]; }
    WordSequence Path(std::initializer_list<std::pair<int, int>> cells) {
        WordSequence s;
        for (auto [x, y] : cells) s.Add(At(x, y));
        return s;
    }

    HeadlessApp app;
    ColorGradient blue{{{0, {0, 0, 1, 1}}, {1, {0, 0, 1, 1}}}};
    std::map<std::pair<int, int>, TileActive*> tiles;
};

TEST_F(WordSequenceTest, TracingRule) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> path;
        std::pair<int, int> tile;
        bool add, remove;
    };
    const Case cases[] = {
        {"empty path, not a start tile", {}, {1, 1}, false, false},
        {"empty path, start tile", {}, {0, 0}, true, false},
        {"straight step up", {{0, 0}}, {0, 1}, true, false},
        {"straight step right", {{0, 0}}, {1, 0}, true, false},
        {"diagonal step", {{0, 0}}, {1, 1}, false, false},
        {"two cells away", {{0, 0}, {0, 1}}, {0, 2}, true, false},
        {"jump over a cell", {{0, 0}}, {0, 2}, false, false},
        {"into another start tile", {{0, 0}, {1, 0}}, {2, 0}, false, false},
        {"back onto the second-to-last", {{0, 0}, {0, 1}}, {0, 0}, false, true},
        {"back onto an earlier tile", {{0, 0}, {0, 1}, {1, 1}}, {0, 0}, false, false},
        {"the last tile itself", {{0, 0}, {0, 1}}, {0, 1}, false, false},
    };
    for (const Case& c : cases) {
        WordSequence s = Path(c.path);
        EXPECT_EQ(s.IsValidToAdd(At(c.tile.first, c.tile.second)), c.add) << c.what;
        EXPECT_EQ(s.IsValidToRemove(At(c.tile.first, c.tile.second)), c.remove) << c.what;
    }
    EXPECT_FALSE(WordSequence().IsValidToAdd(nullptr));
}

TEST_F(WordSequenceTest, RemoveLastAndClearGiveTilesBackTheirIdleLook) {
    WordSequence s = Path({{0, 0}, {0, 1}, {0, 2}});
    EXPECT_EQ(s.Word(), "abc");
    EXPECT_EQ(At(0, 1)->Shape(), TileShape::SquareVertical);
    s.RemoveLast();
    EXPECT_EQ(s.Word(), "ab");
    EXPECT_EQ(At(0, 2)->Shape(), TileShape::Normal);
    EXPECT_EQ(At(0, 2)->text->GetColor(), colors::Black);

    WordSequence kept;
    kept.Copy(s);
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(kept.Word(), "ab");
    EXPECT_EQ(At(0, 1)->background->GetColor(), colors::White);     // plain tile back to idle
    EXPECT_EQ(At(0, 0)->background->GetColor(), blue.Evaluate(0));  // a start tile keeps its colour
}

TEST_F(WordSequenceTest, BandShapesFollowTheNeighbours) {
    // Up, right, up: two turns.
    WordSequence s = Path({{0, 0}, {0, 1}, {1, 1}, {1, 2}});
    EXPECT_EQ(At(0, 0)->Shape(), TileShape::Down);         // the band goes on upwards: rounded at the bottom
    EXPECT_EQ(s.GetDirection(At(0, 0)), Direction::Up);    // first tile points at its successor
    EXPECT_EQ(s.GetDirection(At(0, 1)), Direction::Down);  // the others at their predecessor
    // (0,1): below and right set -> bottom-left, bottom-right, top-right square: rounded top-left.
    EXPECT_EQ(At(0, 1)->Shape(), TileShape::CornerUpLeft);
    // (1,1): left and up -> only bottom-right stays rounded.
    EXPECT_EQ(At(1, 1)->Shape(), TileShape::CornerDownRight);
    EXPECT_EQ(At(1, 2)->Shape(), TileShape::Up);

    WordSequence row = Path({{0, 0}, {1, 0}});
    EXPECT_EQ(row.GetDirection(At(0, 0)), Direction::Right);
    EXPECT_EQ(row.GetDirection(At(1, 0)), Direction::Left);
    EXPECT_EQ(At(0, 0)->Shape(), TileShape::Left);
    EXPECT_EQ(At(1, 0)->Shape(), TileShape::Right);
}

TEST_F(WordSequenceTest, CornerFlagsToShape) {
    struct Case {
        CornerFlags corners;
        Direction direction;
        bool changes;
        TileShape shape;
    };
    const Case cases[] = {
        {{true, true, true, true}, Direction::Up, true, TileShape::SquareVertical},
        {{true, true, true, true}, Direction::Left, true, TileShape::SquareHorizontal},
        {{true, true, true, false}, Direction::None, true, TileShape::CornerUpRight},
        {{false, true, true, true}, Direction::None, true, TileShape::CornerDownLeft},
        {{true, true, false, false}, Direction::None, true, TileShape::Up},
        {{false, true, false, true}, Direction::None, true, TileShape::Left},
        {kNoCorners, Direction::None, false, TileShape::Normal},
        {{true, false, false, true}, Direction::None, false, TileShape::Normal},  // opposite corners
        {{false, false, true, false}, Direction::None, false, TileShape::Normal},
    };
    for (const Case& c : cases) {
        TileShape shape = TileShape::Normal;
        EXPECT_EQ(ShapeForCorners(c.corners, c.direction, shape), c.changes);
        EXPECT_EQ(shape, c.shape);
    }
    // A single traced start tile keeps the shape it had.
    WordSequence one = Path({{2, 0}});
    EXPECT_EQ(At(2, 0)->Shape(), TileShape::Normal);
    EXPECT_EQ(one.GetDirection(At(2, 0)), Direction::None);
}

TEST_F(WordSequenceTest, EqualsToSequenceComparesAsFarAsBothGo) {
    Sequence word;
    word.positions = {{0, 0}, {0, 1}, {0, 2}};
    EXPECT_TRUE(WordSequence().EqualsToSequence(word));
    EXPECT_TRUE(Path({{0, 0}, {0, 1}}).EqualsToSequence(word));
    EXPECT_FALSE(Path({{0, 0}, {1, 0}}).EqualsToSequence(word));
    Sequence shorter;
    shorter.positions = {{0, 0}};
    EXPECT_TRUE(Path({{0, 0}, {0, 1}, {0, 2}}).EqualsToSequence(shorter));
}

TEST_F(WordSequenceTest, CheckerLookOnlyForRampsWithDifferentEnds) {
    GameObject* o = app.Rt().CreateObject("Ramp");
    TileActive* t = TileActive::Create(*o, 100);
    t->Setup(Tile("x", 0, {5, 5}), ColorGradient{{{0, colors::Black}, {1, colors::White}}});
    EXPECT_TRUE(t->UseCheckermark());
    EXPECT_EQ(t->background->GetMaterial(), Material::Checker);
    EXPECT_FALSE(At(0, 0)->UseCheckermark());
    EXPECT_EQ(At(0, 0)->background->GetMaterial(), Material::Normal);
}

TEST_F(WordSequenceTest, LockedTileKeepsItsFoundLook) {
    WordSequence s = Path({{0, 0}, {0, 1}});
    s.Lock();
    s.Clear();
    EXPECT_TRUE(At(0, 1)->IsLocked());
    EXPECT_EQ(At(0, 1)->Shape(), TileShape::Up);
    EXPECT_TRUE(At(0, 1)->tick->Owner().ActiveSelf());
    EXPECT_TRUE(At(0, 1)->outline->Owner().ActiveSelf());
}

}  // namespace
}  // namespace plimsy
