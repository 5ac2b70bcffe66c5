#include <gtest/gtest.h>

#include "platform/Random.h"
#include "runtime/ParticleSystem.h"
#include "runtime/headless/HeadlessApp.h"

namespace plimsy {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { Random::Seed(7); }

    ParticleSystem* MakeSystem(const char* name = "Sparks") {
        object = app.Rt().CreateObject(name);
        auto* fx = object->AddComponent<ParticleSystem>();
        fx->Settings().playOnStart = false;
        fx->Settings().startSpeed = {0, 0};
        return fx;
    }

    HeadlessApp app;
    GameObject* object = nullptr;
};

TEST_F(ParticleSystemTest, ABurstLivesExactlyToTheFrameOfItsLongestLifetime) {
    ParticleSystem* fx = MakeSystem();
    fx->Settings().lifetime = {0.5f, 1.0f};
    int finished = 0;
    fx->OnFinished.Connect([&] { ++finished; });
    fx->Emit(12);
    EXPECT_EQ(fx->ParticleCount(), 12u);
    EXPECT_TRUE(fx->IsAlive());
    app.Frames(29);  // just short of the shortest lifetime
    EXPECT_EQ(fx->ParticleCount(), 12u);
    app.Frames(31);  // one second
    EXPECT_EQ(fx->ParticleCount(), 0u);
    EXPECT_FALSE(fx->IsAlive());
    EXPECT_EQ(finished, 1);
    app.Frames(5);
    EXPECT_EQ(finished, 1);
}

TEST_F(ParticleSystemTest, FixedLifetimeEndsInTheFrameItIsReached) {
    ParticleSystem* fx = MakeSystem();
    fx->Settings().lifetime = {1, 1};
    fx->Emit(5);
    app.Frames(59);
    EXPECT_EQ(fx->ParticleCount(), 5u);
    app.Frame();
    EXPECT_EQ(fx->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, BurstsStopAtTheParticleLimit) {
    ParticleSystem* fx = MakeSystem();
    fx->Settings().maxParticles = 10;
    fx->Emit(8);
    fx->Emit(8);
    EXPECT_EQ(fx->ParticleCount(), 10u);
}

TEST_F(ParticleSystemTest, RateEmissionGivesRateTimesDurationAndThenFinishes) {
    ParticleSystem* fx = MakeSystem();
    fx->Settings().rateOverTime = 30;
    fx->Settings().duration = 1;
    fx->Settings().lifetime = {5, 5};
    bool finished = false;
    fx->OnFinished.Connect([&] { finished = true; });
    fx->Play();
    app.Advance(1.0);
    EXPECT_EQ(fx->ParticleCount(), 30u);
    EXPECT_FALSE(fx->IsPlaying());
    app.Advance(1.0);
    EXPECT_EQ(fx->ParticleCount(), 30u);  // not looping: emission ended with the duration
    app.Advance(4.0);
    EXPECT_TRUE(finished);
}

TEST_F(ParticleSystemTest, LoopingKeepsEmittingUntilStopped) {
    ParticleSystem* fx = MakeSystem();
    fx->Settings().rateOverTime = 10;
    fx->Settings().burst = 3;
    fx->Settings().duration = 0.5f;
    fx->Settings().loop = true;
    fx->Settings().lifetime = {10, 10};
    fx->Play();        // burst of 3
    app.Advance(1.0);  // 10 by rate, 2 more bursts at each loop start
    EXPECT_EQ(fx->ParticleCount(), 19u);
    fx->Stop(true);
    EXPECT_FALSE(fx->IsAlive());
    app.Advance(1.0);
    EXPECT_EQ(fx->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownInBothSpaces) {
    for (ParticleSpace space : {ParticleSpace::Local, ParticleSpace::World}) {
        ParticleSystem* fx = MakeSystem();
        object->SetLocalPosition({100, 200});
        object->SetLocalRotation(90);  // local gravity must still point down the screen
        fx->Settings().space = space;
        fx->Settings().gravity = {0, -500};
        fx->Settings().lifetime = {2, 2};
        fx->Emit(4);
        auto worldOf = [&](const Particle& p) {
            return space == ParticleSpace::World ? p.position : object->TransformPoint(p.position);
        };
        for (const Particle& p : fx->Particles()) EXPECT_NEAR(worldOf(p).y, 200, 1e-3);
        app.Advance(0.5);
        ASSERT_EQ(fx->ParticleCount(), 4u);
        for (const Particle& p : fx->Particles()) {
            EXPECT_NEAR(worldOf(p).y, 200 - 0.5 * 500 * 0.25, 3) << static_cast<int>(space);
            EXPECT_NEAR(worldOf(p).x, 100, 1e-2) << static_cast<int>(space);
        }
        app.Rt().Destroy(object);
        app.Frame();
    }
}

TEST_F(ParticleSystemTest, EveryLivingParticleIsDrawnAsAQuadOfItsObject) {
    ParticleSystem* fx = MakeSystem("Confetti");
    fx->Settings().lifetime = {1, 1};
    fx->Settings().sprite = "spark";
    fx->Emit(7);
    app.Frame();
    const auto quads = app.LastFrame().QuadsLabelled("Confetti");
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_EQ(quads[0]->sprite, "spark");
    EXPECT_TRUE(app.IsVisible("Confetti"));
    app.Advance(1.0);
    EXPECT_TRUE(app.LastFrame().QuadsLabelled("Confetti").empty());
}

TEST_F(ParticleSystemTest, TimeScaleZeroFreezesScaledButNotUnscaledSystems) {
    for (bool unscaled : {false, true}) {
        ParticleSystem* fx = MakeSystem();
        fx->Settings().unscaledTime = unscaled;
        fx->Settings().lifetime = {1, 1};
        fx->Settings().startSpeed = {100, 100};
        fx->Emit(3);
        const Vec2 start = fx->Particles()[0].position;
        app.Rt().GetTime().SetTimeScale(0);
        app.Advance(2.0);
        EXPECT_EQ(fx->ParticleCount(), unscaled ? 0u : 3u) << unscaled;
        if (!unscaled) {
            EXPECT_EQ(fx->Particles()[0].position, start);
        }
        app.Rt().GetTime().SetTimeScale(1);
        app.Rt().Destroy(object);
        app.Frame();
    }
}

TEST_F(ParticleSystemTest, SameSeedReplaysTheSameParticles) {
    auto draw = [this] {
        Random::Seed(42);
        ParticleSystem* fx = MakeSystem();
        fx->Settings().startSpeed = {50, 150};
        fx->Emit(6);
        std::vector<Vec2> velocities;
        for (const Particle& p : fx->Particles()) velocities.push_back(p.velocity);
        return velocities;
    };
    EXPECT_EQ(draw(), draw());
}

TEST_F(ParticleSystemTest, WordFoundBurstIsARingThatRemovesItself) {
    GameObject* burst = app.Rt().Instantiate(WordFoundBurst(Color{1, 0.5f, 0, 1}, 14));
    burst->SetLocalPosition({0, 100});
    Handle<GameObject> handle = burst->GetHandle();
    app.Frame();
    auto* fx = burst->GetComponent<ParticleSystem>();
    ASSERT_NE(fx, nullptr);
    ASSERT_EQ(fx->ParticleCount(), 14u);
    // Evenly spaced directions: every pair of neighbours is 360/14 degrees apart.
    const auto& ps = fx->Particles();
    for (size_t i = 0; i < ps.size(); ++i) {
        const Vec2 a = ps[i].velocity, b = ps[(i + 1) % ps.size()].velocity;
        const float cosAngle = (a.x * b.x + a.y * b.y) /
                               (std::sqrt(a.x * a.x + a.y * a.y) * std::sqrt(b.x * b.x + b.y * b.y));
        EXPECT_NEAR(cosAngle, std::cos(2 * 3.14159265f / 14), 1e-3);
    }
    EXPECT_EQ(app.LastFrame().QuadsLabelled("WordFoundBurst").size(), 14u);
    app.Advance(1.0);
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace plimsy
