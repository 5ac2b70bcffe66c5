// The floating tooltip: a line of text or up to three content cells, closed by the next press
// anywhere but not by the press that opened it.
#include <gtest/gtest.h>

#include "../economy/EconomyTestSupport.h"
#include "ShellTestUtil.h"
#include "economy/Item.h"
#include "runtime/Text.h"
#include "shell/complete/Tooltip.h"
#include "shell/shop/ItemView.h"

namespace plimsy::testing {
namespace {

class TooltipTest : public ShellTest {
protected:
    void SetUp() override {
        root = Rt().CreateObject("Root");
        tooltip = Tooltip::Create(*root, "Tooltip");
        app.Frame();
    }
    int VisibleCells() const {
        int n = 0;
        for (const auto& h : tooltip->bundleContentView) n += h.Get() && h->Owner().ActiveSelf();
        return n;
    }

    GameObject* root = nullptr;
    Tooltip* tooltip = nullptr;
};

TEST_F(TooltipTest, TextShowsAtThePointAndTheNextPressClosesIt) {
    tooltip->ShowToolTip("Double gems", {40, -120});
    app.Frame();
    ASSERT_TRUE(tooltip->IsOpen());
    EXPECT_EQ(tooltip->text->GetText(), "Double gems");
    EXPECT_TRUE(tooltip->text->Owner().ActiveSelf());
    EXPECT_EQ(VisibleCells(), 0);
    EXPECT_FLOAT_EQ(tooltip->Owner().WorldPosition().x, 40);
    EXPECT_FLOAT_EQ(tooltip->Owner().WorldPosition().y, -120);

    app.Press(600, 1200);  // far from the panel: any touch closes it
    app.Frame();
    EXPECT_FALSE(tooltip->IsOpen());
    EXPECT_FLOAT_EQ(tooltip->Owner().LocalScale().x, 0);
}

TEST_F(TooltipTest, TheFingerThatOpensItMustLiftBeforeAPressCloses) {
    app.Press(100, 100);
    app.Frame();
    tooltip->ShowToolTip("Hello", {0, 0});
    app.Frames(3);
    EXPECT_TRUE(tooltip->IsOpen());
    app.Release(100, 100);
    app.Frames(2);
    EXPECT_TRUE(tooltip->IsOpen());
    app.Press(100, 100);
    app.Frame();
    EXPECT_FALSE(tooltip->IsOpen());
}

TEST_F(TooltipTest, HeldMouseButtonClosesItToo) {
    tooltip->ShowToolTip("Hello", {0, 0});
    app.Frame();
    MouseEvent down;
    down.action = MouseAction::Down;
    down.screenPosition = {200, 300};
    app.Inject(down);
    app.Frame();
    EXPECT_FALSE(tooltip->IsOpen());
}

TEST_F(TooltipTest, ContentsFillAsManyCellsAsTheyNeedAndReopenScaledUp) {
    const auto& bundle = dynamic_cast<const BundleItem&>(test::Shipped().Get("daily_reward_week_1"));
    ASSERT_EQ(bundle.bundleItems.size(), 2u);
    tooltip->ShowToolTip("x", {0, 0});
    tooltip->CloseTooltip();

    tooltip->ShowToolTip(bundle.bundleItems, {0, 200});
    app.Frame();
    ASSERT_TRUE(tooltip->IsOpen());
    EXPECT_FLOAT_EQ(tooltip->Owner().LocalScale().x, 1);
    EXPECT_FALSE(tooltip->text->Owner().ActiveSelf());
    EXPECT_EQ(VisibleCells(), 2);
    for (size_t i = 0; i < 2; ++i) {
        BundleContentView* cell = tooltip->bundleContentView[i].Get();
        ASSERT_NE(cell->itemView.Get(), nullptr) << i;
        EXPECT_EQ(cell->itemView->Multiplier, bundle.bundleItems[i].multiplier) << i;
        EXPECT_FALSE(cell->amount->GetText().empty()) << i;
    }
    // The two cells sit side by side around the panel's middle.
    EXPECT_FLOAT_EQ(tooltip->bundleContentView[0]->Owner().LocalPosition().x,
                    -tooltip->bundleContentView[1]->Owner().LocalPosition().x);

    // More contents than cells: the first three show; none leaves the text showing.
    std::vector<BundleContent> four(4, bundle.bundleItems[0]);
    tooltip->ShowToolTip(four, {0, 0});
    EXPECT_EQ(VisibleCells(), 3);
    tooltip->ShowToolTip(std::vector<BundleContent>{}, {0, 0});
    EXPECT_EQ(VisibleCells(), 0);
}

}  // namespace
}  // namespace plimsy::testing
