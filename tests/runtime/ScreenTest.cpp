// The screen example of the runtime's README, run end to end.
#include <gtest/gtest.h>

#include "RuntimeTestUtil.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"
#include "runtime/Task.h"
#include "runtime/Text.h"
#include "runtime/Tween.h"

namespace plimsy {
namespace {

class PlayButton : public Component {
protected:
    void Start() override {
        clicked_ = Owner().GetComponent<Button>()->OnClick.Connect([this] { StartCoroutine(Bounce()); });
    }
    Task Bounce() {
        co_await Tween::Scale(Owner(), 0.8f, 0.1f);
        co_await Tween::Scale(Owner(), 1.f, 0.1f);
        co_await WaitForSeconds(0.5);
        GetRuntime().Scenes().LoadScene("GameScene");
    }

private:
    ScopedConnection clicked_;
};

const Template kPlayButton{"PlayButton", [](GameObject& root) {
                               root.SetLocalPosition({0, -400});
                               root.AddComponent<Image>("play")->SetSize({300, 120});
                               root.AddComponent<Button>();
                               root.AddComponent<PlayButton>();
                               GameObject* label = root.GetRuntime().CreateObject("Label", &root);
                               label->AddComponent<Text>("Play", 48)->SetSize({300, 120});
                           }};

TEST(Screen, APlayButtonBouncesAndOpensTheGameScene) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    rt.Scenes().RegisterScene("MainScene", [](Scene& s) { s.Instantiate(kPlayButton); });
    rt.Scenes().RegisterScene("GameScene", [](Scene& s) { s.CreateObject("Board")->AddComponent<Image>(); });
    rt.Scenes().LoadScene("MainScene");
    app.Advance(1.5);
    EXPECT_TRUE(app.FindVisible("PlayButton"));
    EXPECT_TRUE(app.TextOnScreen("Play"));
    app.Tap(375, 1067);
    app.Frames(6);
    EXPECT_LT(rt.Find("PlayButton")->LocalScale().x, 1);  // bouncing
    app.Advance(1);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "GameScene");
    EXPECT_FALSE(app.IsVisible("PlayButton"));
    EXPECT_TRUE(app.IsVisible("Board"));
}

}  // namespace
}  // namespace plimsy
