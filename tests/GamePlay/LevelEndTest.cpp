// The end of a level in the controller: it holds back while the brilliance counter animates,
// and waits out a level-complete interstitial before it hands over.
#include "BoardFixture.h"

namespace plimsy::test {
namespace {

class LevelEndTest : public BoardTest {};

TEST_F(LevelEndTest, WaitsForBrillianceThenForTheInterstitial) {
    GameBoardSetup setup;
    bool popupShown = false;
    setup.showLevelComplete = [&popupShown](bool, int32_t, int32_t) { popupShown = true; };
    StartBoard(setup);
    bool animating = true;
    bool advertShowing = false;
    std::vector<GameModeType> offered;
    board.controller->brillianceAnimating = [&] { return animating; };
    board.controller->tryShowInterstitial = [&](GameModeType type) {
        offered.push_back(type);
        advertShowing = true;
        return true;
    };
    board.controller->interstitialVisible = [&] { return advertShowing; };

    Trace({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    Trace({{0, 3}, {0, 2}, {0, 1}});
    ASSERT_TRUE(board.controller->IsLevelComplete());
    app->Advance(2);
    EXPECT_FALSE(popupShown);

    animating = false;
    app->Advance(2);
    EXPECT_TRUE(popupShown);
    EXPECT_EQ(offered, (std::vector<GameModeType>{GameModeType::Core}));
    EXPECT_FALSE(board.controller->HandedOff());

    advertShowing = false;
    app->Advance(0.5);
    EXPECT_TRUE(board.controller->HandedOff());
}

}  // namespace
}  // namespace plimsy::test
