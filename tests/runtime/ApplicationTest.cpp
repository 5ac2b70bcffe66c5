#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "RuntimeTestUtil.h"
#include "platform/Log.h"
#include "runtime/Animation.h"
#include "runtime/Application.h"
#include "runtime/AudioSource.h"
#include "runtime/AudioSourcePool.h"
#include "runtime/AudioSystem.h"
#include "runtime/CanvasGroup.h"

namespace plimsy {
namespace {

TEST(Application, OpensOnlyHttpsAndMailtoLinks) {
    HeadlessApp app;
    LogCapture capture;
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"HTTPS://Example.org", true},
        {"mailto:support@example.org?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"http://example.org", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://exa mple.org", false},
        {"https://user@evil.example", false},
        {"mailto:", false},
        {"market://details?id=x", false},
        {"", false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(app.Rt().App().OpenURL(c.url), c.opens) << c.url;
        if (c.opens) expected.emplace_back(c.url);
    }
    EXPECT_EQ(app.OpenedUrls(), expected);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Refused to open a link that is not an https: or mailto: address"));
}

TEST(Application, DataFoldersFollowXdgAndIgnoreEmptyOrRelativeValues) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* data;
        const char* cache;
    };
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/x/data"}, {"XDG_CACHE_HOME", "/x/cache"}, {"HOME", "/h"}},
         "/x/data/plimsy",
         "/x/cache/plimsy"},
        {{{"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/plimsy", "/h/.cache/plimsy"},
        {{{"XDG_DATA_HOME", "rel/data"}, {"XDG_CACHE_HOME", "./c"}, {"HOME", "/h"}},
         "/h/.local/share/plimsy",
         "/h/.cache/plimsy"},
    };
    for (const Case& c : cases) {
        Application::GetEnv env = [&c](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(Application::ResolveXdgFolder(env, "XDG_DATA_HOME", ".local/share", "plimsy"), c.data);
        EXPECT_EQ(Application::ResolveXdgFolder(env, "XDG_CACHE_HOME", ".cache", "plimsy"), c.cache);
    }

    const std::filesystem::path home = std::filesystem::temp_directory_path() / "plimsy-runtime-app-test";
    std::filesystem::remove_all(home);
    HeadlessAppOptions options;
    const std::string homeText = home.string();
    options.runtime.getEnv = [homeText](const char* name) -> const char* {
        return std::string(name) == "HOME" ? homeText.c_str() : nullptr;
    };
    options.runtime.version = "1.2.3";
    HeadlessApp app(options);
    const auto& data = app.Rt().App().PersistentDataPath();
    EXPECT_EQ(data, home / ".local/share/plimsy");
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(app.Rt().App().Version(), "1.2.3");
    EXPECT_EQ(app.Rt().App().PlatformName(), "Headless");
    std::filesystem::remove_all(home);
}

TEST(Application, FocusAndPauseArriveAsSignals) {
    HeadlessApp app;
    std::vector<std::string> seen;
    app.Rt().App().OnFocusChanged.Connect([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    app.Rt().App().OnPauseChanged.Connect([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    int clicks = 0;
    testing::MakeButton(app.Rt(), "B", 375, 667, 200, &clicks);
    app.Press(375, 667);
    app.Lifecycle(LifecycleKind::FocusLost);  // also ends the press without a click
    app.Release(375, 667);
    app.Lifecycle(LifecycleKind::Paused);
    app.Lifecycle(LifecycleKind::Resumed);
    app.Lifecycle(LifecycleKind::FocusGained);
    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_EQ(clicks, 0);
}

TEST(Audio, ThePoolGrowsWhenBusyAndReusesFinishedPlayers) {
    HeadlessApp app;
    auto* pool = app.Rt().CreateObject("Sounds")->AddComponent<AudioSourcePool>();
    app.Audio().SetClipLength("pop", 0.5);
    pool->Play("pop");
    pool->Play("pop");
    AudioSource& music = pool->Play("music", 0.5f, true);
    EXPECT_EQ(pool->Size(), 3u);
    app.Advance(0.6);  // the pops have ended; the music loops on
    EXPECT_TRUE(music.IsPlaying());
    pool->Play("tap");
    EXPECT_EQ(pool->Size(), 3u);
    ASSERT_EQ(app.Audio().Played().size(), 4u);
    EXPECT_EQ(app.Audio().Played()[2].clip, "music");
    EXPECT_TRUE(app.Audio().Played()[2].loop);

    app.Rt().Audio().SetMuted(true);
    EXPECT_EQ(app.Audio().PlayingCount(), 2u);
    music.Owner().SetActive(false);  // a disabled player falls silent
    EXPECT_FALSE(music.IsPlaying());
}

TEST(Animation, NamedClipsPlayToTheirEndFiringEventsOnTime) {
    HeadlessApp app;
    GameObject* popup = app.Rt().CreateObject("Popup");
    auto* group = popup->AddComponent<CanvasGroup>();
    GameObject* panel = app.Rt().CreateObject("Panel", popup);
    auto clip = std::make_shared<AnimationClip>("AnimateIn");
    clip->Alpha("", {{0, 0}, {0.5f, 1}})
        .Scale("Panel", {{0, {0.5f, 0.5f}}, {0.25f, {1.1f, 1.1f}}, {0.5f, {1, 1}}})
        .Event(0.25f, "half");
    auto* anim = popup->AddComponent<Animation>();
    anim->AddClip(clip);
    std::vector<uint64_t> eventFrames;
    anim->OnEvent.Connect([&](const std::string& name) {
        if (name == "half") eventFrames.push_back(app.Rt().GetTime().FrameCount());
    });
    app.Frame();
    EXPECT_FALSE(anim->Play("Missing"));
    ASSERT_TRUE(anim->Play("AnimateIn"));
    EXPECT_FLOAT_EQ(group->Alpha(), 0);  // posed at once
    app.Frames(15);
    EXPECT_NEAR(panel->LocalScale().x, 1.1f, 1e-4);
    EXPECT_EQ(eventFrames, (std::vector<uint64_t>{16}));
    app.Frames(14);
    EXPECT_TRUE(anim->IsPlaying());
    app.Frame();
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_EQ(panel->LocalScale(), (Vec2{1, 1}));

    auto loop = std::make_shared<AnimationClip>("Spin", WrapMode::Loop);
    loop->Rotation("", {{0, 0}, {1, 360}});
    anim->AddClip(loop);
    anim->Play("Spin");
    app.Advance(1.25);
    EXPECT_TRUE(anim->IsPlaying("Spin"));
    EXPECT_NEAR(popup->LocalRotation(), 90, 0.5);
}

}  // namespace
}  // namespace plimsy

#include "runtime/RealTimeLoop.h"

namespace plimsy {
namespace {

class QuitAfter : public Component {
public:
    int left = 3;
    void Update() override {
        if (--left == 0) GetRuntime().App().Quit();
    }
};

TEST(RealTimeLoop, RunsFramesOnTheWallClockUntilAskedToQuit) {
    HeadlessApp app;
    app.Rt().App().SetTargetFrameRate(1000);
    app.Rt().CreateObject("Q")->AddComponent<QuitAfter>();
    RealTimeLoop(app.Rt()).Run();
    EXPECT_EQ(app.Rt().GetTime().FrameCount(), 3u);
    EXPECT_GT(app.Rt().GetTime().UnscaledNow(), 0);
}

}  // namespace
}  // namespace plimsy
