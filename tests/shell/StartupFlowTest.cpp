// Start-up through the splash: the minimum visible time, the consent on the first run, the
// hand-off to the main scene, and the road into the game scene and back.
#include <gtest/gtest.h>

#include "ShellTestUtil.h"
#include "runtime/Animation.h"
#include "runtime/Image.h"
#include "runtime/Slider.h"
#include "shell/AnimationController.h"
#include "shell/LoadMainView.h"
#include "shell/MainView.h"
#include "shell/PopupManager.h"
#include "shell/SceneHandOff.h"
#include "shell/ShellScenes.h"
#include "shell/SplashController.h"

namespace plimsy::testing {
namespace {

class StartupFlow : public ShellTest {
protected:
    void StartSplash() {
        ShellScenes::Register(context);
        Rt().Scenes().LoadScene(SceneUtils::SplashScene);
        app.Frames(2);  // built and activated in the first frame; the controller starts in the second
        splash = Rt().FindObjectOfType<SplashController>();
        ASSERT_NE(splash, nullptr);
        startFrame = Rt().GetTime().FrameCount();
    }
    uint64_t Frame() { return Rt().GetTime().FrameCount(); }
    float Progress() { return splash->progressBar->Value(); }
    void RunToFrame(uint64_t frame) {
        while (Frame() < frame) app.Frame();
    }

    SplashController* splash = nullptr;
    uint64_t startFrame = 0;
};

TEST_F(StartupFlow, WithConsentGivenTheSplashStaysFiveSecondsToTheFrame) {
    services.record.AcceptedTerms = true;
    StartSplash();
    RunToFrame(startFrame + 299);
    EXPECT_EQ(ActiveScene(), "SplashScene");
    EXPECT_FLOAT_EQ(Progress(), 0.9f);  // capped until the switch
    EXPECT_EQ(Resolve<PopupManager>()->AmountOfPopupsInQueue(), 0);
    app.Frame();
    EXPECT_EQ(ActiveScene(), "MainScene");
}

TEST_F(StartupFlow, SlowServicesMoveTheSwitchToJustAfterTheyAreReady) {
    services.record.AcceptedTerms = true;
    services.ready = false;
    StartSplash();
    RunToFrame(startFrame + 7 * 60);
    EXPECT_NEAR(Progress(), 0.8f, 1e-6);
    services.ready = true;  // seen in the next frame, then 0.3 s more
    RunToFrame(startFrame + 7 * 60 + 18);
    EXPECT_EQ(ActiveScene(), "SplashScene");
    app.Frame();
    EXPECT_EQ(ActiveScene(), "MainScene");
}

TEST_F(StartupFlow, FirstRunAsksForConsentAndSwitchesAsSoonAsItIsGiven) {
    services.ready = false;
    StartSplash();
    RunToFrame(startFrame + 120);
    services.ready = true;
    RunToFrame(startFrame + 120 + 18);
    PopupManager* popups = Resolve<PopupManager>();
    EXPECT_FALSE(popups->IsShowingPopup());
    app.Frame();  // the services are seen ready in frame +121; 0.3 s later the prompt opens
    ASSERT_TRUE(popups->IsShowingPopup());
    EXPECT_EQ(popups->CurrentlyActivePopup().popup->Owner().Name(), "GDPRPopup");

    // The prompt waits for the player: no switch at the five seconds.
    RunToFrame(startFrame + 6 * 60);
    EXPECT_EQ(ActiveScene(), "SplashScene");
    app.Tap(375, 667);  // on the panel's text: not a button, and the shade does not close it
    EXPECT_TRUE(popups->IsShowingPopup());
    TapObject("AcceptButton");
    EXPECT_EQ(services.acceptCalls, 1);
    EXPECT_EQ(ActiveScene(), "MainScene");
    EXPECT_TRUE(services.record.AcceptedTerms);
}

TEST_F(StartupFlow, TheMainViewFadesTheSplashPictureAndConsumesTheHandOff) {
    services.record.AcceptedTerms = true;
    StartSplash();
    ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "MainScene"; }));
    EXPECT_EQ(SceneHandOff::Find(Rt()), nullptr);  // read and gone
    auto* view = Rt().FindObjectOfType<MainView>();
    ASSERT_NE(view, nullptr);
    Image* picture = view->gameSceneImage.Get();
    ASSERT_TRUE(picture->Owner().ActiveSelf());
    EXPECT_NE(picture->GetPicture(), nullptr);  // the splash as it was left
    app.Advance(0.6);
    EXPECT_FALSE(picture->Owner().ActiveSelf());
    EXPECT_EQ(picture->GetPicture(), nullptr);
    EXPECT_TRUE(app.IsVisible("PlayButton"));
    EXPECT_EQ(DeviceKeys::Get().GetString("mainViewTracking"), "true");  // a new record: reported once
}

TEST_F(StartupFlow, PlayOpensTheGameSceneOnceAndItsBackButtonReturns) {
    services.record.AcceptedTerms = true;
    StartSplash();
    ASSERT_TRUE(RunUntil([&] { return ActiveScene() == "MainScene"; }));
    app.Advance(1);
    app.Press(375, 667 + 260);
    app.Release(375, 667 + 260);
    // The load is held back only until the hand-off is placed: it activates in the same frame.
    EXPECT_EQ(ActiveScene(), "GameScene");
    EXPECT_EQ(DeviceKeys::Get().GetString("clickedPlay_first"), "true");
    auto* entry = Rt().FindObjectOfType<AnimationController>();
    ASSERT_NE(entry, nullptr);
    int completed = 0;
    ScopedConnection c = entry->OnAnimationComplete.Connect([&] { ++completed; });
    EXPECT_TRUE(entry->animation->IsPlaying(std::string(AnimationController::kAnimateInNewLevel)));
    EXPECT_TRUE(entry->mainViewImage->Owner().ActiveSelf());
    app.Advance(1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(entry->mainViewImage->Owner().ActiveSelf());
    EXPECT_EQ(SceneHandOff::Find(Rt()), nullptr);  // the stage consumed it

    // Two taps in one frame on the back button start one load.
    int loads = 0;
    ScopedConnection l = Rt().Scenes().OnActiveSceneChanged.Connect(
        [&](const std::string&, const std::string&) { ++loads; });
    auto* back = Rt().Find("BackButton")->GetComponent<LoadMainView>();
    back->LoadScene();
    back->LoadScene();
    app.Frames(3);
    EXPECT_EQ(ActiveScene(), "MainScene");
    EXPECT_EQ(loads, 1);
}

}  // namespace
}  // namespace plimsy::testing
