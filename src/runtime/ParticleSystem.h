// Short-lived sprite particles: an emitter that spawns them in bursts (Emit) and at a rate while
// it plays, moves them under a start velocity and gravity, and draws each one as a quad through
// the usual draw list, so they sort with their object's layer and order like an Image.
//
//   auto* fx = obj->AddComponent<ParticleSystem>();
//   fx->Settings().burst = 14;
//   fx->OnFinished.Connect([] { ... });   // after the last particle of a non-looping play died
//
// Random draws come from plimsy::Random, so a seeded run replays the same particles. Particles
// live in the object's local space (they follow it) or in world space (they stay where they
// were emitted); speeds, sizes and gravity are in units of that space.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/Math2D.h"
#include "platform/Signal.h"
#include "runtime/GameObject.h"
#include "runtime/Graphic.h"

namespace plimsy {

struct ParticleRange {
    float min = 0, max = 0;
    // A value drawn uniformly from [min, max]; no draw when the ends agree.
    float Sample() const;
};

// A ramp read at a particle's age over its lifetime (0 just born, 1 about to die).
struct ParticleColorRamp {
    struct Key {
        float time;
        Color color;
    };
    std::vector<Key> keys;  // ascending time; empty reads as white

    static ParticleColorRamp TwoColors(Color from, Color to) { return {{{0, from}, {1, to}}}; }
    Color Evaluate(float t) const;
};

struct ParticleCurve {
    struct Key {
        float time;
        float value;
    };
    std::vector<Key> keys;  // ascending time; empty reads as 1

    static ParticleCurve Linear(float from, float to) { return {{{0, from}, {1, to}}}; }
    float Evaluate(float t) const;
};

enum class ParticleSpace { Local, World };

struct ParticleSettings {
    // Emission: `burst` particles when a play (or each loop) begins, then `rateOverTime` a
    // second until `duration` has passed.
    float duration = 1;
    bool loop = false;
    bool playOnStart = true;
    int burst = 0;
    float rateOverTime = 0;
    int maxParticles = 256;

    ParticleRange lifetime{1, 1};
    ParticleRange startSpeed{100, 100};
    // The cone particles leave in: its middle in degrees (0 is +x, 90 is up) and its full
    // width. A burst spreads its particles evenly over the cone when evenBurst is set (a ring
    // for a 360 degree cone), at random otherwise.
    float direction = 90;
    float spread = 360;
    bool evenBurst = false;
    float startRadius = 0;  // particles start this far out along their direction
    Vec2 gravity{0, 0};

    ParticleRange startSize{16, 16};
    ParticleCurve sizeOverLifetime;  // multiplies the start size
    Color startColor = colors::White;
    Color startColor2 = colors::White;    // each particle's colour is drawn between the two
    ParticleColorRamp colorOverLifetime;  // multiplies the start colour (alpha fades here)
    ParticleRange startRotation{0, 0};    // degrees
    ParticleRange rotationSpeed{0, 0};    // degrees a second

    std::string sprite;  // empty: a plain quad
    bool unscaledTime = false;
    ParticleSpace space = ParticleSpace::Local;
};

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 16;
    float rotation = 0;
    float rotationSpeed = 0;
    Color color;
};

class ParticleSystem : public Graphic {
public:
    ParticleSystem() { SetWantsUpdate(true); }
    explicit ParticleSystem(ParticleSettings settings) : settings_(std::move(settings)) { SetWantsUpdate(true); }

    ParticleSettings& Settings() { return settings_; }
    const ParticleSettings& Settings() const { return settings_; }

    // Starts emitting from the beginning of the duration (the burst comes at once).
    void Play();
    // Stops emitting; the living particles finish unless cleared.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Spawns n particles now, whether or not the system plays, up to the particle limit.
    void Emit(int n);

    bool IsPlaying() const { return playing_; }
    // Emitting or with particles left.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    size_t ParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    // Removes the object once the system has finished (for one-shot effects).
    void SetDestroyOnFinished(bool destroy) { destroyOnFinished_ = destroy; }

    // Raised in the frame the system stops being alive after it played or emitted.
    Signal<> OnFinished;

    void Emit(const RenderContext& ctx) const override;

protected:
    void Start() override;
    void Update() override;

private:
    void Spawn(int n);
    void Simulate(float dt);

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    double elapsed_ = 0;
    double rateCarry_ = 0;
    bool playing_ = false;
    bool alive_ = false;  // alive when last checked, so OnFinished is raised once per end
    bool destroyOnFinished_ = false;
    bool playOnFirstUpdate_ = false;
};

// A short ring of coloured particles, for the moment a word is found: count particles (12 to 16
// look right) of `color` fading towards `color2`, flying out and falling as they fade. The root
// plays at once and destroys itself when done; position it after Instantiate.
ParticleSettings WordFoundBurstSettings(Color color, Color color2, int count = 14);
Template WordFoundBurst(Color color, Color color2, int count = 14);
inline Template WordFoundBurst(Color color, int count = 14) { return WordFoundBurst(color, color, count); }

}  // namespace plimsy
