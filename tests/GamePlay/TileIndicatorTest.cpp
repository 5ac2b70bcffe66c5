// The tile-shaped letter label: its letter in capitals, its slice of the word's ramp and its square corners.
#include <gtest/gtest.h>

#include "GamePlay/TileActiveMesh.h"
#include "GamePlay/TileIndicator.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Text.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy {
namespace {

TEST(TileIndicator, ShowsTheLetterOnItsRowsSliceWithTheCornersGiven) {
    HeadlessApp app;
    GameObject* root = app.Rt().CreateObject("Root");
    TileIndicator* indicator = TileIndicator::Create(*root, "Indicator", 90);
    const ColorGradient ramp{{{0, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}}};
    indicator->Setup("q", {false, true, false, false}, ramp, 4, 1);
    EXPECT_EQ(indicator->text->GetText(), "Q");
    EXPECT_EQ(indicator->text->GetColor(), colors::White);
    TileActiveMesh* mesh = indicator->tileMesh.Get();
    EXPECT_EQ(mesh->gradientHeight, 4);
    EXPECT_EQ(mesh->yPos, 1);
    auto v = *mesh->background->VertexColors();
    EXPECT_FLOAT_EQ(v[0].r, 0.25f);
    EXPECT_FLOAT_EQ(v[2].r, 0.5f);
    EXPECT_FLOAT_EQ(v[0].a, 1);
    EXPECT_FLOAT_EQ(v[1].a, 0);  // bottom-right marked square

    const ColorGradient flat{{{0, {1, 0, 0, 1}}, {1, {1, 0, 0, 1}}}};
    indicator->UpdateMeshAndCorners({false, false, true, true}, flat);
    indicator->UpdateLetter("ø");
    EXPECT_EQ(indicator->text->GetText(), "Ø");
    v = *mesh->background->VertexColors();
    EXPECT_FLOAT_EQ(v[0].g, 0);
    EXPECT_FLOAT_EQ(v[1].a, 1);
    EXPECT_FLOAT_EQ(v[2].a, 0);
    EXPECT_FLOAT_EQ(v[3].a, 0);
}

TEST(TileIndicator, DarkModeLetterIsBlack) {
    HeadlessApp app;
    TileIndicator* indicator = TileIndicator::Create(*app.Rt().CreateObject("Root"), "Indicator", 90);
    indicator->darkMode = true;
    indicator->Setup("a", {}, ColorGradient{{{0, {1, 1, 0, 1}}}}, 1, 0);
    EXPECT_EQ(indicator->text->GetColor(), colors::Black);
}

}  // namespace
}  // namespace plimsy
