// Small board helpers: the row-sliced tile quad, the first-letter upper-casing, layer moves.
#include <gtest/gtest.h>

#include <stdexcept>

#include "GamePlay/GameSceneContent.h"
#include "GamePlay/LayerUtils.h"
#include "GamePlay/StringExtensions.h"
#include "GamePlay/TileActiveMesh.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy {
namespace {

TEST(TileActiveMesh, TakesItsRowsSliceOfTheRampAndClearsSquareCorners) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("Mesh");
    auto* mesh = o->AddComponent<TileActiveMesh>();
    const ColorGradient ramp{{{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}}};
    mesh->SetCorners({true, false, false, true});
    mesh->SetupMesh(ramp, 4, 2);
    const auto& v = *mesh->background->VertexColors();
    EXPECT_FLOAT_EQ(v[1].r, 0.5f);
    EXPECT_FLOAT_EQ(v[2].r, 0.75f);
    EXPECT_FLOAT_EQ(v[0].a, 0);
    EXPECT_FLOAT_EQ(v[1].a, 1);
    EXPECT_FLOAT_EQ(v[3].a, 0);
}

TEST(StringExtensions, FirstCharToUpper) {
    EXPECT_EQ(StringExtensions::FirstCharToUpper("monday"), "Monday");
    EXPECT_EQ(StringExtensions::FirstCharToUpper("ärlig"), "Ärlig");
    try {
        StringExtensions::FirstCharToUpper("");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "input cannot be empty");
    }
    EXPECT_THROW(StringExtensions::FirstCharToUpper(std::nullopt), std::invalid_argument);
}

TEST(LayerUtils, MovesTheWholeTree) {
    HeadlessApp app;
    GameObject* root = app.Rt().CreateObject("Root");
    GameObject* child = app.Rt().CreateObject("Child", root);
    EXPECT_TRUE(LayerUtils::ChangeLayersRecursively(*root, LayerUtils::OverlayLayer));
    EXPECT_EQ(child->Layer(), SortingLayer::Overlay);
    EXPECT_FALSE(LayerUtils::ChangeLayersRecursively(*root, "Nowhere"));
}

}  // namespace
}  // namespace plimsy

namespace plimsy {
namespace {

TEST(PlaceBoard, TheBannerStaysUnderTheTopBarAndTheBoardMakesWayDownToTheControlsBelow) {
    struct Case {
        const char* what;
        float boardHeight, topBarBottom, bottomControlsTop;
        float gridY, indicatorY;
    };
    const Case cases[] = {
        {"room enough: the banner just above the board", 470, 424, -415, 0, 335},
        {"crowded: the banner under the top bar, the board a little lower", 650, 424, -415, -7, 371},
        {"no room below: the board stays on the controls' edge", 650, 424, -330, -5, 371},
        {"nothing above: the usual distance", 650, 600, -600, 0, 425},
    };
    for (const Case& c : cases) {
        const BoardPlacement at = PlaceBoard(c.boardHeight, 90, c.topBarBottom, c.bottomControlsTop);
        EXPECT_FLOAT_EQ(at.gridY, c.gridY) << c.what;
        EXPECT_FLOAT_EQ(at.indicatorY, c.indicatorY) << c.what;
    }
}

}  // namespace
}  // namespace plimsy
