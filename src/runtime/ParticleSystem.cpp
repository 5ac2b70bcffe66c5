#include "runtime/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Random.h"
#include "runtime/Runtime.h"
#include "runtime/Time.h"

namespace plimsy {
namespace {

constexpr float kPi = 3.14159265358979323846f;

Vec2 Rotate(Vec2 v, float degrees) {
    const float rad = degrees * kPi / 180.f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    return {v.x * cs - v.y * sn, v.x * sn + v.y * cs};
}

}  // namespace

float ParticleRange::Sample() const {
    if (min == max) return min;
    return min < max ? Random::Range(min, max) : Random::Range(max, min);
}

Color ParticleColorRamp::Evaluate(float t) const {
    if (keys.empty()) return colors::White;
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            return Lerp(keys[i - 1].color, keys[i].color, span > 0 ? (t - keys[i - 1].time) / span : 1.f);
        }
    }
    return keys.back().color;
}

float ParticleCurve::Evaluate(float t) const {
    if (keys.empty()) return 1;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const float span = keys[i].time - keys[i - 1].time;
            const float u = span > 0 ? (t - keys[i - 1].time) / span : 1.f;
            return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * u;
        }
    }
    return keys.back().value;
}

void ParticleSystem::Start() {
    // Played from the first Update, after the simulation step, so the burst does not age in
    // the frame it appears.
    playOnFirstUpdate_ = settings_.playOnStart;
}

void ParticleSystem::Play() {
    playing_ = true;
    alive_ = true;
    elapsed_ = 0;
    rateCarry_ = 0;
    if (settings_.burst > 0) Emit(settings_.burst);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Emit(int n) {
    const int room = std::max(0, settings_.maxParticles - static_cast<int>(particles_.size()));
    n = std::min(n, room);
    if (n <= 0) return;
    alive_ = true;
    Spawn(n);
}

void ParticleSystem::Spawn(int n) {
    const ParticleSettings& s = settings_;
    // World-space particles start at the emitter and leave along its rotated cone; local ones
    // carry the emitter's transform with them when drawn.
    Affine2D frame;
    if (s.space == ParticleSpace::World) frame = Owner().WorldMatrix();
    const float rotation = s.space == ParticleSpace::World ? frame.RotationDegrees() : 0.f;
    for (int i = 0; i < n; ++i) {
        Particle p;
        float angle;
        if (s.evenBurst && n > 1) {
            // A full circle would put the first and last particle on the same spot.
            const bool fullCircle = std::fabs(s.spread) >= 360.f;
            const float step = s.spread / static_cast<float>(fullCircle ? n : n - 1);
            angle = s.direction - (fullCircle ? 0.f : s.spread / 2) + step * static_cast<float>(i);
        } else {
            angle = s.direction + ParticleRange{-s.spread / 2, s.spread / 2}.Sample();
        }
        const Vec2 dir = Rotate({1, 0}, angle + rotation);
        p.position = frame.Position() + dir * s.startRadius;
        p.velocity = dir * s.startSpeed.Sample();
        p.lifetime = std::max(1e-4f, s.lifetime.Sample());
        p.size = s.startSize.Sample();
        p.rotation = s.startRotation.Sample();
        p.rotationSpeed = s.rotationSpeed.Sample();
        const float mix = s.startColor == s.startColor2 ? 0.f : static_cast<float>(Random::Value01());
        p.color = Lerp(s.startColor, s.startColor2, mix);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vec2 gravity = settings_.gravity;
    if (settings_.space == ParticleSpace::Local) {
        // Gravity pulls down the screen even when the emitter is turned or scaled.
        Affine2D inverse;
        if (Owner().WorldMatrix().Invert(inverse)) gravity = inverse.ApplyVector(gravity);
    }
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.rotationSpeed * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime - static_cast<float>(kTimeEpsilon); });
}

void ParticleSystem::Update() {
    const Time& time = GetRuntime().GetTime();
    const double dt = settings_.unscaledTime ? time.UnscaledDeltaSeconds() : time.DeltaSeconds();
    // Particles born this frame start ageing in the next, like waits and tweens.
    Simulate(static_cast<float>(dt));
    if (playOnFirstUpdate_) {
        playOnFirstUpdate_ = false;
        Play();
        return;
    }

    if (playing_ && dt > 0) {
        const double duration = std::max(1e-4, static_cast<double>(settings_.duration));
        double from = elapsed_;
        double to = elapsed_ + dt;
        if (!settings_.loop) to = std::min(to, duration);
        rateCarry_ += settings_.rateOverTime * (to - from);
        const int count = static_cast<int>(std::floor(rateCarry_ + kTimeEpsilon));
        if (count > 0) {
            rateCarry_ -= count;
            Emit(count);
        }
        elapsed_ = elapsed_ + dt;
        if (settings_.loop) {
            while (elapsed_ >= duration - kTimeEpsilon) {
                elapsed_ -= duration;
                if (settings_.burst > 0) Emit(settings_.burst);
            }
        } else if (elapsed_ >= duration - kTimeEpsilon) {
            playing_ = false;
        }
    }

    if (alive_ && !IsAlive()) {
        alive_ = false;
        OnFinished.Invoke();
        if (destroyOnFinished_) GetRuntime().Destroy(&Owner());
    }
}

void ParticleSystem::Emit(const RenderContext& ctx) const {
    if (particles_.empty()) return;
    Affine2D toPixel = ctx.toPixel;
    if (settings_.space == ParticleSpace::World) {
        Affine2D inverse;
        if (!Owner().WorldMatrix().Invert(inverse)) return;
        toPixel = ctx.toPixel * inverse;
    }
    Color tint = DrawnColor();
    tint.a *= ctx.alpha;
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        const Color c = p.color * settings_.colorOverLifetime.Evaluate(t) * tint;
        const float half = p.size * settings_.sizeOverLifetime.Evaluate(t) / 2;
        if (c.a <= 1.f / 512 || half <= 0) continue;
        QuadCommand q;
        const Vec2 right = Rotate({half, 0}, p.rotation), up = Rotate({0, half}, p.rotation);
        q.corners = {toPixel.Apply(p.position - right - up), toPixel.Apply(p.position + right - up),
                     toPixel.Apply(p.position - right + up), toPixel.Apply(p.position + right + up)};
        q.colors = {c, c, c, c};
        q.sprite = settings_.sprite;
        ctx.AddQuad(q);
    }
}

ParticleSettings WordFoundBurstSettings(Color color, Color color2, int count) {
    ParticleSettings s;
    s.duration = 0.1f;
    s.burst = std::max(1, count);
    s.maxParticles = s.burst;
    s.lifetime = {0.45f, 0.6f};
    s.startSpeed = {230, 290};
    s.direction = 90;
    s.spread = 360;
    s.evenBurst = true;
    s.startRadius = 12;
    s.gravity = {0, -420};
    s.startSize = {14, 20};
    s.sizeOverLifetime = ParticleCurve::Linear(1, 0.35f);
    // The ramp carries the colours so they can change over the short life and fade out.
    s.colorOverLifetime = ParticleColorRamp{{{0, color}, {0.6f, color2}, {1, WithAlpha(color2, 0)}}};
    s.rotationSpeed = {-180, 180};
    return s;
}

Template WordFoundBurst(Color color, Color color2, int count) {
    return Template{"WordFoundBurst", [color, color2, count](GameObject& root) {
                        auto* fx = root.AddComponent<ParticleSystem>(WordFoundBurstSettings(color, color2, count));
                        fx->SetDestroyOnFinished(true);
                    }};
}

}  // namespace plimsy
