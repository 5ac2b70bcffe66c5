// One-line labels that shrink to their width: long texts get a smaller font down to a floor,
// and a later, shorter text gets the full size back.
#include <gtest/gtest.h>

#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/Text.h"
#include "runtime/headless/HeadlessApp.h"
#include "shell/TextFitter.h"

namespace plimsy::testing {
namespace {

float NaturalWidth(Runtime& rt, const Text& t, float size) {
    return LayoutText(t.GetText(), false, t.Bold(), size, Rect{0, 0, 1e6f, 1000}, false, t.Alignment(),
                      t.VerticalAlign(), rt.Backend().Renderer())
        .contentSize.x;
}

TEST(TextFitter, ShrinksWhatWouldSpillAndGrowsBackForShortTexts) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("Label");
    auto* text = o->AddComponent<Text>("7", 32);
    text->SetSize({170, 50});
    text->SetBold(true);
    TextFitter::Attach(*text, 20);
    app.Frame();
    EXPECT_FLOAT_EQ(text->FontSize(), 32);

    text->SetText("500 Edelsteine");
    app.Frame();
    ASSERT_GT(NaturalWidth(app.Rt(), *text, 32), 170) << "the case must need shrinking";
    EXPECT_LT(text->FontSize(), 32);
    EXPECT_GE(text->FontSize(), 20);
    EXPECT_LE(NaturalWidth(app.Rt(), *text, text->FontSize()), 170);

    text->SetText("A text far too long for any label of this width at all");
    app.Frame();
    EXPECT_FLOAT_EQ(text->FontSize(), 20);

    text->SetText("5 Tips");
    app.Frame();
    EXPECT_FLOAT_EQ(text->FontSize(), 32);
}

TEST(TextFitter, WrappedBlockShrinksUntilItsLinesFitTheHeight) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("Bubble");
    const std::string longText = "Tippe auf den Hinweis-Knopf, um einen Buchstaben aufzudecken. Dieser geht auf uns!";
    auto* text = o->AddComponent<Text>(longText, 34);
    text->SetSize({520, 140});
    TextFitter::Attach(*text, 20, true);
    auto height = [&](float size) {
        return LayoutText(longText, false, false, size, Rect{0, 0, 520, 1e6f}, true, TextAlignment::Center,
                          VerticalAlignment::Top, app.Rt().Backend().Renderer())
            .contentSize.y;
    };
    app.Frame();
    ASSERT_GT(height(34), 140) << "the case must need shrinking";
    EXPECT_LT(text->FontSize(), 34);
    EXPECT_LE(height(text->FontSize()), 140);
    EXPECT_GT(height(text->FontSize() + 1), 140);  // no smaller than needed
}

}  // namespace
}  // namespace plimsy::testing
