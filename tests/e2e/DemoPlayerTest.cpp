// The demonstration player over a small headless scene: it moves on from popups through the
// button a player would press (never one that leads elsewhere), falls back to the back key,
// presses Play on the main screen, and counts a screen that never changes as a stall.
#include <gtest/gtest.h>

#include <sstream>

#include "game/DemoPlayer.h"
#include "game/GameProbe.h"
#include "game/RuntimeScriptHost.h"
#include "runtime/Button.h"
#include "runtime/GameObject.h"
#include "runtime/Image.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy {
namespace {

class BackKeyCloses : public Component {
public:
    GameObject* popup = nullptr;

protected:
    void Update() override {
        if (GetRuntime().GetInput().GetKeyDown(Key::Escape)) popup->SetActive(false);
    }
};

GameObject* AddButton(Scene& scene, GameObject* parent, const char* name, Vec2 at, std::function<void()> onClick) {
    GameObject* b = scene.CreateObject(name, parent);
    b->SetLocalPosition(at);
    b->AddComponent<Image>()->SetSize({200, 100});
    b->AddComponent<Button>()->OnClick.Connect(std::move(onClick));
    return b;
}

class DemoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app_.Rt().Scenes().RegisterScene("Test", [this](Scene& scene) {
            AddButton(scene, nullptr, "PlayButton", {0, -400}, [this] { ++plays_; });
            popup_ = scene.CreateObject("TestPopup");
            popup_->AddComponent<BackKeyCloses>()->popup = popup_;
            ok_ = AddButton(scene, popup_, "OkButton", {0, -200}, [this] { popup_->SetActive(false); });
            AddButton(scene, popup_, "TermsButton", {0, 200}, [this] { ++termsOpened_; });
            popup_->SetActive(false);
        });
        app_.Rt().Scenes().LoadScene("Test");
        app_.Frames(2);

        RuntimeScriptHostHooks sh;
        sh.inject = [this](const InputEvent& e) { app_.Inject(e); };
        host_ = std::make_unique<RuntimeScriptHost>(app_.Rt(), sh);
        DemoPlayerHooks h;
        h.now = [this] { return app_.Rt().GetTime().UnscaledNow(); };
        h.activeScene = [this] { return scene_; };
        h.topPopup = [this] { return popup_->ActiveSelf() ? std::string("TestPopup") : std::string(); };
        h.inject = [this](const InputEvent& e) { app_.Inject(e); };
        h.designToWindow = [this](Vec2 d) { return host_->DesignToWindow(d); };
        demo_ = std::make_unique<DemoPlayer>(probe_, std::move(h), log_);
    }

    void Play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            demo_->BeforeFrame();
            app_.Frame();
        }
    }

    HeadlessApp app_;
    GameProbe probe_{app_.Rt()};
    std::unique_ptr<RuntimeScriptHost> host_;
    std::unique_ptr<DemoPlayer> demo_;
    std::ostringstream log_;
    std::string scene_ = "Elsewhere";
    GameObject* popup_ = nullptr;
    GameObject* ok_ = nullptr;
    int plays_ = 0;
    int termsOpened_ = 0;
};

TEST_F(DemoPlayerTest, MovesOnFromAPopupThroughItsButtonOnceItHasComeIn) {
    popup_->SetActive(true);
    Play(1.0);
    EXPECT_TRUE(popup_->ActiveSelf());  // still coming in
    Play(1.0);
    EXPECT_FALSE(popup_->ActiveSelf());
    EXPECT_EQ(termsOpened_, 0);
    EXPECT_EQ(demo_->Stats().buttonsTapped, 1);
}

TEST_F(DemoPlayerTest, PressesBackWhenAPopupHasNoButtonToMoveOn) {
    ok_->SetActive(false);
    popup_->SetActive(true);
    Play(6);
    EXPECT_FALSE(popup_->ActiveSelf());
    EXPECT_EQ(demo_->Stats().backKeys, 1);
    EXPECT_EQ(termsOpened_, 0);
    EXPECT_NE(log_.str().find("no button to move on from TestPopup"), std::string::npos);
}

TEST_F(DemoPlayerTest, PressesPlayOnTheMainScreenAndCountsAScreenThatNeverChanges) {
    scene_ = "MainScene";
    Play(1);
    EXPECT_GE(plays_, 1);
    EXPECT_EQ(demo_->Faults(), 0);

    scene_ = "SplashScene";  // a start-up that never ends
    Play(DemoPlayer::kStallSeconds + 2);
    EXPECT_EQ(demo_->Stats().stalls, 1);
    EXPECT_EQ(demo_->Faults(), 1);
    EXPECT_NE(log_.str().find("nothing changed for 60 s on SplashScene"), std::string::npos);
}

}  // namespace
}  // namespace plimsy
