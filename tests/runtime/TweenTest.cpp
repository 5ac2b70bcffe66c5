#include <gtest/gtest.h>

#include <cmath>

#include "RuntimeTestUtil.h"
#include "runtime/CanvasGroup.h"
#include "runtime/Ease.h"
#include "runtime/Image.h"
#include "runtime/Tween.h"
#include "runtime/TweenManager.h"

namespace plimsy {
namespace {

TEST(Tween, EndsOnTheExactFrameWithItsEndValue) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("O");
    int completions = 0;
    uint64_t completedAt = 0;
    Tween t = Tween::MoveLocal(*o, {100, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
        completedAt = app.Rt().GetTime().FrameCount();
    });
    app.Frames(29);
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(o->LocalPosition().x, 100.f * 29 / 30, 1e-3);
    app.Frame();
    EXPECT_EQ(completedAt, 30u);
    EXPECT_FLOAT_EQ(o->LocalPosition().x, 100);
    EXPECT_TRUE(t.IsComplete());
    app.Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(app.Rt().Tweens().ActiveCount(), 0u);
}

TEST(Tween, EveryKindReachesItsTarget) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("O");
    auto* img = o->AddComponent<Image>();
    auto* group = o->AddComponent<CanvasGroup>();
    float value = 0;
    Color valueColor;
    Tween::Move(*o, {10, 20}, 0.2f);
    Tween::Scale(*o, 0.5f, 0.3f).SetEase(Ease::OutBounce);
    Tween::Rotate(*o, 360, 0.4f).SetEase(Ease::InOutSine);
    Tween::Fade(*img, 0.25f, 0.1f);
    Tween::Fade(*group, 0.5f, 0.1f);
    Tween::Value(app.Rt(), 3.f, 9.f, 0.2f, [&](float v) { value = v; });
    Tween::Value(app.Rt(), colors::White, colors::Black, 0.2f, [&](Color c) { valueColor = c; });
    app.Advance(0.5);
    EXPECT_EQ(o->WorldPosition(), (Vec2{10, 20}));
    EXPECT_EQ(o->LocalScale(), (Vec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(o->LocalRotation(), 360);
    EXPECT_FLOAT_EQ(img->Alpha(), 0.25f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(value, 9);
    EXPECT_EQ(valueColor, colors::Black);
    Tween::ColorTo(*img, Color{1, 0, 0, 1}, 0.1f);
    app.Advance(0.2);
    EXPECT_EQ(img->GetColor(), (Color{1, 0, 0, 1}));
}

TEST(Ease, KeyPoints) {
    const float s = std::sqrt(0.5f);
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1 - s},
        {Ease::OutSine, 0.5f, s},
        {Ease::InOutSine, 0.25f, (1 - s) / 2},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutExpo, 0.5f, 1 - 1.f / 32},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutElastic, 0.5f, 1.015625f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease) << " at " << c.t;
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 0), 0, 1e-6) << e;
        EXPECT_NEAR(Evaluate(static_cast<Ease>(e), 1), 1, 1e-6) << e;
    }
}

TEST(Tween, YoyoLoopsPlayEveryOtherLoopBackwards) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("O");
    Tween t = Tween::MoveLocalX(*o, 100, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    app.Frames(30);
    EXPECT_FLOAT_EQ(o->LocalPosition().x, 100);
    app.Frames(15);
    EXPECT_NEAR(o->LocalPosition().x, 50, 1e-3);
    EXPECT_TRUE(t.IsActive());
    app.Frames(15);
    EXPECT_NEAR(o->LocalPosition().x, 0, 1e-3);
    EXPECT_TRUE(t.IsComplete());

    Tween endless = Tween::MoveLocalX(*o, 100, 0.5f).SetLoops(-1, LoopType::Yoyo);
    app.Advance(10);
    EXPECT_TRUE(endless.IsActive());
    endless.Kill();
    EXPECT_TRUE(endless.IsKilled());
}

TEST(Tween, DelayedTweensStartFromWhereTheTargetIsWhenTheyStart) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("O");
    Tween::MoveLocalX(*o, 100, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    app.Frames(20);
    o->SetLocalPosition({50, 0});  // moved during the delay
    app.Frames(10);
    EXPECT_FLOAT_EQ(o->LocalPosition().x, 50);
    app.Frames(15);
    EXPECT_NEAR(o->LocalPosition().x, 75, 1e-3);
}

TEST(Tween, ADyingTargetKillsItsTweensWithoutOnComplete) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("O");
    auto* img = o->AddComponent<Image>();
    bool completed = false, killed = false;
    Tween fade = Tween::Fade(*img, 0, 1).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    GameObject* other = app.Rt().CreateObject("Other");
    Tween linked = Tween::Value(app.Rt(), 0.f, 1.f, 1, [](float) {}).SetLink(*other);
    app.Frames(5);
    app.Rt().Destroy(o);
    app.Rt().Destroy(other);
    app.Frames(2);
    EXPECT_TRUE(fade.IsKilled());
    EXPECT_TRUE(killed);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(linked.IsKilled());
    EXPECT_EQ(app.Rt().Tweens().ActiveCount(), 0u);
}

TEST(Tween, KillTweensOfStopsOnlyThatTarget) {
    HeadlessApp app;
    GameObject* a = app.Rt().CreateObject("A");
    GameObject* b = app.Rt().CreateObject("B");
    Tween ta = Tween::MoveLocalX(*a, 100, 1);
    Tween tb = Tween::MoveLocalX(*b, 100, 1);
    EXPECT_EQ(Tween::KillTweensOf(app.Rt(), *a), 1);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_TRUE(tb.IsActive());
}

TEST(TweenSequence, AppendJoinInsertIntervalAndCallbackKeepTheirTimes) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    GameObject* a = rt.CreateObject("A");
    GameObject* b = rt.CreateObject("B");
    GameObject* c = rt.CreateObject("C");
    std::vector<uint64_t> calls;
    uint64_t completedAt = 0;
    auto frame = [&rt] { return rt.GetTime().FrameCount(); };
    TweenSequence seq = TweenSequence::Create(rt)
                            .Append(Tween::MoveLocalX(*a, 100, 0.5f).SetEase(Ease::Linear))          // 0 .. 0.5
                            .Join(Tween::MoveLocalX(*b, 100, 0.25f).SetEase(Ease::Linear))           // 0 .. 0.25
                            .AppendInterval(0.5f)                                                    // 0.5 .. 1
                            .AppendCallback([&] { calls.push_back(frame()); })                       // 1
                            .Insert(0.25f, Tween::MoveLocalX(*c, 100, 0.25f).SetEase(Ease::Linear))  // 0.25 .. 0.5
                            .OnComplete([&] { completedAt = frame(); });
    EXPECT_DOUBLE_EQ(seq.Duration(), 1.0);
    app.Frames(15);
    EXPECT_NEAR(a->LocalPosition().x, 50, 1e-3);
    EXPECT_FLOAT_EQ(b->LocalPosition().x, 100);
    EXPECT_FLOAT_EQ(c->LocalPosition().x, 0);
    app.Frames(8);
    EXPECT_NEAR(c->LocalPosition().x, 100.f * 8 / 15, 1e-3);
    app.Frames(7);
    EXPECT_FLOAT_EQ(a->LocalPosition().x, 100);
    EXPECT_FLOAT_EQ(c->LocalPosition().x, 100);
    app.Frames(40);
    EXPECT_EQ(calls, (std::vector<uint64_t>{60}));
    EXPECT_EQ(completedAt, 60u);
    EXPECT_TRUE(seq.IsComplete());
}

TEST(TweenSequence, LoopsRestartOrPlayBack) {
    struct Case {
        LoopType type;
        float atFrame45, atEnd;
        int callbacks;
    };
    for (const Case& c : {Case{LoopType::Restart, 50, 100, 2}, Case{LoopType::Yoyo, 50, 0, 2}}) {
        HeadlessApp app;
        GameObject* o = app.Rt().CreateObject("O");
        int callbacks = 0;
        TweenSequence seq = TweenSequence::Create(app.Rt())
                                .AppendCallback([&] { ++callbacks; })
                                .Append(Tween::MoveLocalX(*o, 100, 0.5f).SetEase(Ease::Linear))
                                .SetLoops(2, c.type);
        app.Frames(45);
        EXPECT_NEAR(o->LocalPosition().x, c.atFrame45, 1e-3);
        app.Frames(15);
        EXPECT_NEAR(o->LocalPosition().x, c.atEnd, 1e-3);
        EXPECT_TRUE(seq.IsComplete());
        EXPECT_EQ(callbacks, c.callbacks);
    }
}

TEST(TweenSequence, CompleteJumpsToTheEndAndKillStopsWhereItIs) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("O");
    bool called = false, completed = false;
    TweenSequence seq = TweenSequence::Create(app.Rt())
                            .Append(Tween::MoveLocalX(*o, 100, 1))
                            .AppendCallback([&] { called = true; })
                            .Append(Tween::MoveLocalY(*o, 50, 1))
                            .OnComplete([&] { completed = true; });
    app.Frames(10);
    seq.Complete();
    EXPECT_EQ(o->LocalPosition(), (Vec2{100, 50}));
    EXPECT_TRUE(called && completed);

    Tween t = Tween::MoveLocalX(*o, 0, 1).SetEase(Ease::Linear);
    app.Frames(30);
    t.Kill();
    app.Frames(30);
    EXPECT_NEAR(o->LocalPosition().x, 50, 1e-3);
}

TEST(Tween, PathsWalkTheirLengthEvenlyAndClosedBezierReturnsHome) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("O");
    Tween::Path(*o, {{100, 0}, {100, 100}}, 1, PathType::Linear).SetEase(Ease::Linear);
    app.Frames(30);
    EXPECT_NEAR(o->LocalPosition().x, 100, 1e-2);
    EXPECT_NEAR(o->LocalPosition().y, 0, 1e-2);
    app.Frames(30);
    EXPECT_EQ(o->LocalPosition(), (Vec2{100, 100}));

    GameObject* p = app.Rt().CreateObject("P");
    Tween::Path(*p, {{0, 100}, {100, 100}, {100, 0}}, 1, PathType::CubicBezier, true).SetEase(Ease::Linear);
    app.Frames(15);
    EXPECT_GT(p->LocalPosition().Length(), 30);  // well away from the start
    app.Frames(45);
    EXPECT_NEAR(p->LocalPosition().x, 0, 1e-3);
    EXPECT_NEAR(p->LocalPosition().y, 0, 1e-3);
}

TEST(Tween, UnscaledTweensRunWhileTimeIsStopped) {
    HeadlessApp app;
    GameObject* o = app.Rt().CreateObject("O");
    app.Rt().GetTime().SetTimeScale(0);
    Tween scaled = Tween::MoveLocalX(*o, 100, 0.5f);
    Tween unscaled = Tween::MoveLocalY(*o, 100, 0.5f).SetUnscaled();
    app.Frames(30);
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_FLOAT_EQ(o->LocalPosition().x, 0);
    EXPECT_TRUE(unscaled.IsComplete());
}

}  // namespace
}  // namespace plimsy
