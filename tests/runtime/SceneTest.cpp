#include <gtest/gtest.h>

#include "RuntimeTestUtil.h"
#include "platform/Log.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"
#include "runtime/Task.h"

namespace plimsy {
namespace {

using testing::Recorder;
using Log_ = std::vector<std::string>;

TEST(Scenes, HeldActivationWaitsThenReplacesTheSceneKeepingSurvivors) {
    Log_ log;
    HeadlessApp app;
    Runtime& rt = app.Rt();
    rt.Scenes().RegisterScene("MainScene", [&](Scene& scene) {
        scene.CreateObject("MainRoot")->AddComponent<Recorder>(&log, "main");
    });
    rt.CreateObject("Old")->AddComponent<Recorder>(&log, "old");
    GameObject* carrier = rt.CreateObject("SceneParameters");
    carrier->AddComponent<Recorder>(&log, "keep");
    rt.DontDestroyOnLoad(carrier);
    std::vector<std::string> events;
    rt.Scenes().OnSceneUnloaded.Connect([&](const std::string& n) { events.push_back("unloaded " + n); });
    rt.Scenes().OnSceneLoaded.Connect([&](Scene& s) { events.push_back("loaded " + s.Name()); });
    rt.Scenes().OnActiveSceneChanged.Connect(
        [&](const std::string& a, const std::string& b) { events.push_back("active " + a + ">" + b); });
    app.Frame();
    log.clear();

    SceneLoadOperation op = rt.Scenes().LoadSceneAsync("MainScene");
    op.SetAllowSceneActivation(false);
    app.Frames(5);
    EXPECT_FLOAT_EQ(op.Progress(), 0.9f);
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "Untitled");
    EXPECT_EQ(rt.Find("MainRoot"), nullptr);  // built but not live
    ASSERT_NE(rt.Find("Old"), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "main.Awake"), 0);

    op.SetAllowSceneActivation(true);
    app.Frame();
    EXPECT_TRUE(op.IsDone());
    EXPECT_FLOAT_EQ(op.Progress(), 1);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "MainScene");
    EXPECT_NE(rt.Find("MainRoot"), nullptr);
    EXPECT_EQ(rt.Find("Old"), nullptr);
    EXPECT_EQ(rt.Find("SceneParameters"), carrier);
    EXPECT_NE(std::find(log.begin(), log.end(), "old.OnDestroy"), log.end());
    EXPECT_EQ(std::count(log.begin(), log.end(), "keep.OnDestroy"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Untitled", "loaded MainScene", "active Untitled>MainScene"}));
    app.Frame();
    EXPECT_NE(std::find(log.begin(), log.end(), "main.Start"), log.end());
}

Task BuildSlowly(Scene& scene) {
    scene.CreateObject("First");
    scene.SetLoadProgress(0.5f);
    co_await NextFrame();
    co_await NextFrame();
    scene.CreateObject("Second");
    scene.SetLoadProgress(1);
}

TEST(Scenes, ARoutineBuilderSpreadsOverFramesAndReportsProgress) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    rt.Scenes().RegisterSceneAsync("GameScene", BuildSlowly);
    SceneLoadOperation op = rt.Scenes().LoadScene("GameScene");
    app.Frame();  // the build starts at the end of this frame
    EXPECT_NEAR(op.Progress(), 0.45f, 1e-6);
    EXPECT_FALSE(op.IsDone());
    app.Frame();
    EXPECT_FALSE(op.IsDone());
    app.Frame();
    EXPECT_TRUE(op.IsDone());
    EXPECT_NE(rt.Find("First"), nullptr);
    EXPECT_NE(rt.Find("Second"), nullptr);
}

TEST(Scenes, AnUnknownSceneFailsAtOnceAndChangesNothing) {
    HeadlessApp app;
    LogCapture capture;
    SceneLoadOperation op = app.Rt().Scenes().LoadScene("Nowhere");
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(op.Failed());
    app.Frame();
    EXPECT_EQ(app.Rt().Scenes().ActiveSceneName(), "Untitled");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Scene 'Nowhere' is not registered"));
}

TEST(Scenes, FindObjectOfTypeSearchesEveryLoadedScene) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    rt.Scenes().RegisterScene("A", [](Scene& s) { s.CreateObject("InA"); });
    rt.Scenes().RegisterScene("B", [](Scene& s) { s.CreateObject("InB")->AddComponent<testing::Host>(); });
    rt.Scenes().LoadScene("A");
    rt.Scenes().LoadScene("B", LoadSceneMode::Additive);
    app.Frame();
    EXPECT_NE(rt.Find("InA"), nullptr);
    EXPECT_NE(rt.Find("InB"), nullptr);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "A");
    EXPECT_NE(rt.FindObjectOfType<testing::Host>(), nullptr);
    rt.Scenes().UnloadScene("B");
    app.Frame();
    EXPECT_EQ(rt.FindObjectOfType<testing::Host>(), nullptr);
}

}  // namespace
}  // namespace plimsy
