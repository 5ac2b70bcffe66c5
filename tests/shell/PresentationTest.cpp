// The frame-rate saver, the screen fitting, the clouds and the button feedback.
#include <gtest/gtest.h>

#include "ShellTestUtil.h"
#include "platform/Random.h"
#include "runtime/Application.h"
#include "runtime/Button.h"
#include "runtime/Camera.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/Text.h"
#include "shell/OpenHyperlinks.h"
#include "shell/BatterySaveController.h"
#include "shell/BubbleClickAnimation.h"
#include "shell/CloudAnimation.h"
#include "shell/ScreenFitting.h"

namespace plimsy::testing {
namespace {

class Presentation : public ShellTest {};

TEST_F(Presentation, TheSaverDropsToEveryThirdFrameOneFrameAfterTheIdleDelay) {
    BatterySaveController* saver = BatterySaveController::Instance(Rt());  // made at time 0
    saver->ExtraBatterySaveMode = true;
    EXPECT_EQ(Rt().App().TargetFrameRate(), 60);
    app.Frames(600);  // exactly 10 s without a touch
    EXPECT_EQ(Rt().RenderInterval(), 1);
    app.Frame();
    EXPECT_EQ(Rt().RenderInterval(), 3);
    EXPECT_EQ(Rt().App().TargetFrameRate(), 40);
    app.Press(375, 667);
    EXPECT_EQ(Rt().RenderInterval(), 1);
    EXPECT_EQ(Rt().App().TargetFrameRate(), 60);
    app.Release(375, 667);
    EXPECT_DOUBLE_EQ(saver->timeForInput, Rt().GetTime().Now());  // the lift's frame still counts as touched
}

TEST_F(Presentation, ATouchDuringForcedFullRateRestartsTheIdleTimerFromTheTouch) {
    BatterySaveController* saver = BatterySaveController::Instance(Rt());
    saver->ForceHighRendering(120);
    app.Advance(60);
    EXPECT_EQ(Rt().RenderInterval(), 1);  // forced, long past the idle delay
    app.Tap(375, 667);
    const double touched = saver->timeForInput;
    // The forced period now counts from the touch; the idle delay alone no longer drops it.
    app.Advance(30);
    EXPECT_EQ(Rt().RenderInterval(), 1);
    EXPECT_EQ(saver->timeForInput, touched);
    app.Advance(91);
    EXPECT_EQ(Rt().RenderInterval(), 3);
}

TEST_F(Presentation, TheBackgroundCoversTheViewAndSpritesSitOnItsCorners) {
    GameObject* bg = Rt().CreateObject("Background");
    auto* image = bg->AddComponent<Image>();
    bg->AddComponent<ScaleFitScreen>();
    GameObject* corner = Rt().CreateObject("Corner");
    corner->AddComponent<RepositionSprite>();
    GameObject* low = Rt().CreateObject("Low");
    low->AddComponent<RepositionSprite>()->topRight = false;
    app.Frame();
    // A 750 x 1334 view: the height decides (2048 / 1334 < 1293 / 750).
    const float s = 2048.f / 1334.f;
    EXPECT_NEAR(image->Size().x, 1293.f / s, 0.01);
    EXPECT_NEAR(image->Size().y, 1334.f, 0.01);
    EXPECT_NEAR(corner->LocalPosition().x, 375, 0.01);
    EXPECT_NEAR(corner->LocalPosition().y, 667, 0.01);
    EXPECT_NEAR(low->LocalPosition().x, -375, 0.01);
    GameObject* fit = Rt().CreateObject("Fit");
    fit->AddComponent<Image>()->SetSize({250, 10});
    fit->AddComponent<ScaleToFitRectTransform>();
    app.Frame();
    EXPECT_FLOAT_EQ(fit->LocalScale().x, 2.5f);
}

TEST_F(Presentation, ACloudWaitsThenCrossesTheWholeView) {
    Random::Seed(7);
    GameObject* cloud = Rt().CreateObject("Cloud");
    auto* image = cloud->AddComponent<Image>();
    cloud->AddComponent<CloudAnimation>();
    EXPECT_FALSE(image->Enabled());  // hidden while it waits
    const float startX = cloud->LocalPosition().x;
    EXPECT_NEAR(std::abs(startX), 375 + 400, 0.01);
    ASSERT_TRUE(RunUntil([&] { return image->Enabled(); }, 30 * 60));
    float lastShown = startX;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (image->Enabled()) lastShown = cloud->LocalPosition().x;
            return !image->Enabled();
        },
        21 * 60));
    EXPECT_NEAR(lastShown, startX > 0 ? -400 - 750 : 750 + 400, 0.5);
}

TEST_F(Presentation, ATapOnALinkInRichTextOpensItsAddress) {
    GameObject* o = Rt().CreateObject("Terms");
    // The headless font: 16 units a letter at size 32; "Read our " is 9 letters wide.
    auto* text = o->AddComponent<Text>(R"(Read our <link="https://www.plimsy.example/terms">terms</link>)", 32);
    text->SetSize({600, 60});
    text->SetAlignment(TextAlignment::Left);
    o->AddComponent<OpenHyperlinks>();
    app.Frame();
    app.Tap(375 - 300 + 9 * 16 + 30, 667);
    app.Tap(375 - 300 + 20, 667);  // on "Read": no link there
    EXPECT_EQ(app.OpenedUrls(), std::vector<std::string>{"https://www.plimsy.example/terms"});
}

TEST_F(Presentation, AClickSqueezesTheButtonAndLetsItSpringBack) {
    GameObject* b = Rt().CreateObject("Button");
    b->AddComponent<Image>()->SetSize({200, 100});
    b->AddComponent<Button>();
    b->AddComponent<BubbleClickAnimation>();
    app.Frame();
    b->GetComponent<Button>()->Click();
    app.Frames(6);
    EXPECT_NEAR(b->LocalScale().x, 0.8f, 1e-4);
    app.Frames(6);
    EXPECT_NEAR(b->LocalScale().x, 1.f, 1e-4);
}

}  // namespace
}  // namespace plimsy::testing
