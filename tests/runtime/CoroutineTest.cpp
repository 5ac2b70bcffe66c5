#include <gtest/gtest.h>

#include "RuntimeTestUtil.h"
#include "runtime/CoroutineScheduler.h"
#include "runtime/Task.h"
#include "runtime/Tween.h"

namespace plimsy {
namespace {

using testing::Host;

Task WaitSeconds(double seconds, Runtime* rt, uint64_t* resumedAt) {
    co_await WaitForSeconds(seconds);
    *resumedAt = rt->GetTime().FrameCount();
}

TEST(Coroutine, WaitForSecondsResumesOnTheFrameTheTimeIsReached) {
    struct Case {
        double seconds;
        int startFrame;
        uint64_t expected;
    };
    for (const Case& c :
         {Case{1.5, 0, 90}, Case{0.5, 0, 30}, Case{1.5, 10, 100}, Case{1.0 / 60, 0, 1}, Case{0, 5, 6}}) {
        HeadlessApp app;
        app.Frames(c.startFrame);
        auto* host = app.Rt().CreateObject("H")->AddComponent<Host>();
        uint64_t resumed = 0;
        host->StartCoroutine(WaitSeconds(c.seconds, &app.Rt(), &resumed));
        app.Frames(static_cast<int>(c.expected) - c.startFrame - 1);
        EXPECT_EQ(resumed, 0u) << c.seconds;
        app.Frame();
        EXPECT_EQ(resumed, c.expected) << c.seconds;
    }
}

Task ScaledAndReal(Runtime* rt, uint64_t* scaled, uint64_t* real) {
    co_await WaitForSecondsRealtime(1);
    *real = rt->GetTime().FrameCount();
    co_await WaitForSeconds(0.5);  // from t = 0.5 scaled
    *scaled = rt->GetTime().FrameCount();
}

TEST(Coroutine, RealSecondsIgnoreTheTimeScale) {
    HeadlessApp app;
    app.Rt().GetTime().SetTimeScale(0.5f);
    auto* host = app.Rt().CreateObject("H")->AddComponent<Host>();
    uint64_t scaled = 0, real = 0;
    host->StartCoroutine(ScaledAndReal(&app.Rt(), &scaled, &real));
    app.Advance(3);
    EXPECT_EQ(real, 60u);
    EXPECT_EQ(scaled, 120u);
}

struct Guard {
    bool* destroyed;
    ~Guard() { *destroyed = true; }
};

Task GuardedWait(bool* destroyed, bool* resumed) {
    Guard guard{destroyed};
    co_await WaitForSeconds(1);
    *resumed = true;
}

TEST(Coroutine, AnOwnersDeathOrDeactivationDestroysTheRoutineWithoutResumingIt) {
    for (bool destroy : {true, false}) {
        HeadlessApp app;
        GameObject* o = app.Rt().CreateObject("Owner");
        auto* host = o->AddComponent<Host>();
        bool destroyed = false, resumed = false;
        Coroutine routine = host->StartCoroutine(GuardedWait(&destroyed, &resumed));
        app.Frames(10);
        EXPECT_TRUE(routine.IsRunning());
        if (destroy) {
            app.Rt().Destroy(o);
            app.Frame();
        } else {
            o->SetActive(false);
        }
        EXPECT_TRUE(destroyed);
        EXPECT_FALSE(routine.IsRunning());
        if (!destroy) o->SetActive(true);
        app.Advance(2);
        EXPECT_FALSE(resumed);
    }
}

Task CountUntil(int* checks, int* doneAt, Runtime* rt, const int* target) {
    co_await WaitUntil([checks, target] { return ++*checks >= *target; });
    *doneAt = static_cast<int>(rt->GetTime().FrameCount());
}

TEST(Coroutine, WaitUntilContinuesAtOnceWhenTrueAndOtherwiseChecksOncePerFrame) {
    HeadlessApp app;
    auto* host = app.Rt().CreateObject("H")->AddComponent<Host>();
    int checks = 0, doneAt = -1, target = 1;
    host->StartCoroutine(CountUntil(&checks, &doneAt, &app.Rt(), &target));
    EXPECT_EQ(doneAt, 0);  // true on the first check, no frame passed
    checks = 0;
    doneAt = -1;
    target = 4;
    host->StartCoroutine(CountUntil(&checks, &doneAt, &app.Rt(), &target));
    app.Frames(5);
    EXPECT_EQ(doneAt, 3);  // checked at the start, then in frames 1, 2, 3
    EXPECT_EQ(checks, 4);
}

Task Child(Runtime* rt, std::vector<uint64_t>* marks) {
    co_await WaitForSeconds(0.5);
    marks->push_back(rt->GetTime().FrameCount());
}

Task Parent(GameObject* target, Runtime* rt, std::vector<uint64_t>* marks) {
    co_await Child(rt, marks);
    marks->push_back(rt->GetTime().FrameCount());  // continues in the frame the child ends
    Tween move = Tween::MoveLocal(*target, {10, 0}, 0.25f);
    co_await move;
    marks->push_back(rt->GetTime().FrameCount());
    co_await NextFrame();
    marks->push_back(rt->GetTime().FrameCount());
}

TEST(Coroutine, NestedRoutinesAndTweensAreAwaited) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("H");
    auto* host = o->AddComponent<Host>();
    std::vector<uint64_t> marks;
    Coroutine routine = host->StartCoroutine(Parent(o, &app.Rt(), &marks));
    app.Advance(2);
    // The tween made in frame 30 ends in frame 45; the routine sees it in the next coroutine step.
    EXPECT_EQ(marks, (std::vector<uint64_t>{30, 30, 46, 47}));
    EXPECT_FALSE(routine.IsRunning());
}

Task Forever(int* ticks) {
    while (true) {
        ++*ticks;
        co_await NextFrame();
    }
}

TEST(Coroutine, StopCoroutineAndStopAllEndRoutines) {
    HeadlessApp app;
    auto* host = app.Rt().CreateObject("H")->AddComponent<Host>();
    int a = 0, b = 0, c = 0;
    Coroutine ra = host->StartCoroutine(Forever(&a));
    host->StartCoroutine(Forever(&b));
    host->StartCoroutine(Forever(&c));
    app.Frames(2);
    host->StopCoroutine(ra);
    app.Frames(2);
    host->StopAllCoroutines();
    app.Frames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(app.Rt().Coroutines().RunningCount(), 0u);
}

TEST(Coroutine, AnInactiveObjectCannotStartRoutines) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("H");
    auto* host = o->AddComponent<Host>();
    o->SetActive(false);
    int ticks = 0;
    Coroutine r = host->StartCoroutine(Forever(&ticks));
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace plimsy
