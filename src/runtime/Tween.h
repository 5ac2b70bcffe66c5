// Tweens: a property of a target moving from its value when the tween starts (after its delay)
// to an end value over a duration, shaped by an ease (OutQuad unless set). Tweens advance in
// the frame loop's tween step, never in the frame they were created in, so a 0.5 s tween at
// 60 frames a second ends on the 30th frame after its creation. A tween is killed, without its
// OnComplete, when its target (or the object it is linked to) is destroyed.
//
//   Tween::Scale(*button, 0.8f, 0.1f).SetEase(Ease::OutSine);
//   TweenSequence::Create(rt).Append(Tween::Fade(*img, 1, 0.5f)).AppendInterval(1)
//       .AppendCallback([] { ... }).SetLoops(2, LoopType::Yoyo);
//
// Handles are cheap to copy; a finished tween's handle reports IsComplete() and does nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/Color.h"
#include "platform/Math2D.h"
#include "runtime/Ease.h"

namespace plimsy {

class Runtime;
class GameObject;
class Component;
class Graphic;
class CanvasGroup;
class RuntimeObject;

enum class LoopType { Restart, Yoyo };
// Linear: straight segments through the points. CubicBezier: the points come in threes per
// segment (first control, second control, end), the path starting at the object's position.
enum class PathType { Linear, CubicBezier };

namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

class Tween {
public:
    Tween() = default;

    bool Valid() const { return core_ != nullptr; }
    bool IsActive() const;    // neither finished nor killed
    bool IsPlaying() const;   // active and not paused
    bool IsComplete() const;  // reached its end (Complete() included)
    bool IsKilled() const;
    // Seconds, the delay included; Duration counts every loop (a negative value: infinite).
    double Elapsed() const;
    double Duration() const;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops = -1 repeats for ever; Yoyo plays every second loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on unscaled time, unaffected by the time scale.
    Tween& SetUnscaled(bool unscaled = true);
    // Dies with this object too (beside its own target).
    Tween& SetLink(const RuntimeObject& object);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    void Pause();
    void Play();
    // complete = true jumps to the end first (OnComplete runs); otherwise stops where it is.
    void Kill(bool complete = false);
    // Jumps to the end (an endless loop ends its current loop) and runs OnComplete.
    void Complete();

    static Tween Move(GameObject& target, Vec2 worldTo, float duration);
    static Tween MoveLocal(GameObject& target, Vec2 to, float duration);
    static Tween MoveLocalX(GameObject& target, float to, float duration);
    static Tween MoveLocalY(GameObject& target, float to, float duration);
    static Tween Scale(GameObject& target, Vec2 to, float duration);
    static Tween Scale(GameObject& target, float uniformTo, float duration);
    // Degrees about z, taken literally: 0 to 360 is one full turn.
    static Tween Rotate(GameObject& target, float degreesTo, float duration);
    static Tween Fade(Graphic& target, float alphaTo, float duration);
    static Tween Fade(CanvasGroup& target, float alphaTo, float duration);
    static Tween ColorTo(Graphic& target, Color to, float duration);
    // Local positions along a path; see PathType. closed returns to the start (smoothly for
    // CubicBezier).
    static Tween Path(GameObject& target, std::vector<Vec2> points, float duration, PathType type = PathType::Linear,
                      bool closed = false);
    static Tween Value(Runtime& runtime, float from, float to, float duration, std::function<void(float)> set);
    static Tween Value(Runtime& runtime, Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> set);
    static Tween Value(Runtime& runtime, Color from, Color to, float duration, std::function<void(Color)> set);
    // Calls fn after the delay (an empty tween with an OnComplete).
    static Tween DelayedCall(Runtime& runtime, float seconds, std::function<void()> fn);
    // Kills the running tweens whose target or link is `target`; returns how many.
    static int KillTweensOf(Runtime& runtime, const RuntimeObject& target, bool complete = false);

    // For the runtime's own tween kinds.
    static Tween FromCore(std::shared_ptr<detail::TweenCore> core);

protected:
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> core_;
    friend class TweenSequence;
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, delay, OnComplete).
// Build it in the frame it is created; it starts playing in the next frame. Nested tweens are
// owned and driven by the sequence alone.
class TweenSequence : public Tween {
public:
    TweenSequence() = default;
    static TweenSequence Create(Runtime& runtime);

    TweenSequence& Append(const Tween& tween);
    // At the start of the element added last.
    TweenSequence& Join(const Tween& tween);
    TweenSequence& Insert(float at, const Tween& tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& PrependInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> fn);
    TweenSequence& InsertCallback(float at, std::function<void()> fn);

    TweenSequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    TweenSequence& SetDelay(float s) {
        Tween::SetDelay(s);
        return *this;
    }
    TweenSequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    TweenSequence& SetUnscaled(bool u = true) {
        Tween::SetUnscaled(u);
        return *this;
    }
    TweenSequence& SetLink(const RuntimeObject& o) {
        Tween::SetLink(o);
        return *this;
    }
    TweenSequence& OnComplete(std::function<void()> fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }

private:
    explicit TweenSequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    detail::SequenceCore* Core() const;
};

}  // namespace plimsy
