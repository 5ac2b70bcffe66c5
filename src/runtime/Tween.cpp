#include "runtime/Tween.h"

#include <utility>

#include "runtime/CanvasGroup.h"
#include "runtime/GameObject.h"
#include "runtime/Graphic.h"
#include "runtime/Runtime.h"
#include "runtime/TweenCore.h"
#include "runtime/TweenManager.h"
#include "runtime/TweenPath.h"

namespace plimsy {
namespace {

float LerpValue(float a, float b, float t) { return a + (b - a) * t; }
Vec2 LerpValue(Vec2 a, Vec2 b, float t) { return Lerp(a, b, t); }
Color LerpValue(Color a, Color b, float t) { return Lerp(a, b, t); }

template <class T>
class ValueCore final : public detail::TweenCore {
public:
    ValueCore(std::function<T()> get, std::function<void(T)> set, T to, double duration)
        : get_(std::move(get)), set_(std::move(set)), to_(to), duration_(duration) {}
    ValueCore(T from, std::function<void(T)> set, T to, double duration)
        : set_(std::move(set)), from_(from), to_(to), duration_(duration) {}

    double Cycle() const override { return duration_; }

private:
    void Capture() override {
        if (get_) from_ = get_();  // from where the target is when the tween starts
    }
    void Apply(double pos, bool) override {
        const float t = duration_ > 0 ? static_cast<float>(pos / duration_) : 1.f;
        if (set_) set_(LerpValue(from_, to_, plimsy::Evaluate(ease, t)));
    }

    std::function<T()> get_;
    std::function<void(T)> set_;
    T from_{};
    T to_;
    double duration_;
};

class PathCore final : public detail::TweenCore {
public:
    PathCore(GameObject& target, std::vector<Vec2> points, double duration, PathType type, bool closed)
        : target_(&target), points_(std::move(points)), duration_(duration), type_(type), closed_(closed) {}

    double Cycle() const override { return duration_; }

private:
    void Capture() override {
        const Vec2 start = target_->LocalPosition();
        path_ = type_ == PathType::Linear ? TweenPath::Linear(start, points_, closed_)
                                          : TweenPath::CubicBezier(start, points_, closed_);
    }
    void Apply(double pos, bool) override {
        const float t = duration_ > 0 ? static_cast<float>(pos / duration_) : 1.f;
        target_->SetLocalPosition(path_.At(plimsy::Evaluate(ease, t)));
    }

    GameObject* target_;  // alive whenever this runs: the tween is linked to it
    std::vector<Vec2> points_;
    double duration_;
    PathType type_;
    bool closed_;
    TweenPath path_;
};

class EmptyCore final : public detail::TweenCore {
public:
    explicit EmptyCore(double duration) : duration_(duration) { ease = Ease::Linear; }
    double Cycle() const override { return duration_; }

private:
    void Apply(double, bool) override {}
    double duration_;
};

Tween Register(Runtime& runtime, std::shared_ptr<detail::TweenCore> core, const RuntimeObject* target) {
    if (target) core->Link(target->LifeToken());
    runtime.Tweens().Add(core);
    return Tween::FromCore(std::move(core));
}

template <class T>
Tween MakeProperty(GameObject& owner, const RuntimeObject& target, std::function<T()> get, std::function<void(T)> set,
                   T to, float duration) {
    return Register(owner.GetRuntime(), std::make_shared<ValueCore<T>>(std::move(get), std::move(set), to, duration),
                    &target);
}

}  // namespace

Tween Tween::FromCore(std::shared_ptr<detail::TweenCore> core) { return Tween(std::move(core)); }

bool Tween::IsActive() const { return core_ && core_->Active(); }
bool Tween::IsPlaying() const { return IsActive() && !core_->paused; }
bool Tween::IsComplete() const { return core_ && core_->complete; }
bool Tween::IsKilled() const { return core_ && core_->killed; }
double Tween::Elapsed() const { return core_ ? core_->elapsed : 0; }
double Tween::Duration() const { return core_ ? core_->Total() : 0; }

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (core_ && !core_->started) core_->delay = seconds < 0 ? 0 : seconds;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_ && !core_->started) {
        core_->loops = loops < 0 ? -1 : loops == 0 ? 1 : loops;
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (core_) core_->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetLink(const RuntimeObject& object) {
    if (core_) core_->Link(object.LifeToken());
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (core_) core_->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (core_) core_->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (core_) core_->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (core_) core_->onKill = std::move(fn);
    return *this;
}

void Tween::Pause() {
    if (core_) core_->paused = true;
}
void Tween::Play() {
    if (core_) core_->paused = false;
}
void Tween::Kill(bool complete) {
    if (core_ && !core_->nested) core_->Kill(complete);
}
void Tween::Complete() {
    if (core_ && !core_->nested) core_->Complete();
}

Tween Tween::Move(GameObject& target, Vec2 worldTo, float duration) {
    GameObject* t = &target;
    return MakeProperty<Vec2>(
        target, target, [t] { return t->WorldPosition(); }, [t](Vec2 v) { t->SetWorldPosition(v); }, worldTo, duration);
}
Tween Tween::MoveLocal(GameObject& target, Vec2 to, float duration) {
    GameObject* t = &target;
    return MakeProperty<Vec2>(
        target, target, [t] { return t->LocalPosition(); }, [t](Vec2 v) { t->SetLocalPosition(v); }, to, duration);
}
Tween Tween::MoveLocalX(GameObject& target, float to, float duration) {
    GameObject* t = &target;
    return MakeProperty<float>(
        target, target, [t] { return t->LocalPosition().x; },
        [t](float v) {
            t->SetLocalPosition({v, t->LocalPosition().y});
        },
        to, duration);
}
Tween Tween::MoveLocalY(GameObject& target, float to, float duration) {
    GameObject* t = &target;
    return MakeProperty<float>(
        target, target, [t] { return t->LocalPosition().y; },
        [t](float v) {
            t->SetLocalPosition({t->LocalPosition().x, v});
        },
        to, duration);
}
Tween Tween::Scale(GameObject& target, Vec2 to, float duration) {
    GameObject* t = &target;
    return MakeProperty<Vec2>(
        target, target, [t] { return t->LocalScale(); }, [t](Vec2 v) { t->SetLocalScale(v); }, to, duration);
}
Tween Tween::Scale(GameObject& target, float uniformTo, float duration) {
    return Scale(target, Vec2{uniformTo, uniformTo}, duration);
}
Tween Tween::Rotate(GameObject& target, float degreesTo, float duration) {
    GameObject* t = &target;
    return MakeProperty<float>(
        target, target, [t] { return t->LocalRotation(); }, [t](float v) { t->SetLocalRotation(v); }, degreesTo,
        duration);
}
Tween Tween::Fade(Graphic& target, float alphaTo, float duration) {
    Graphic* g = &target;
    return MakeProperty<float>(
        target.Owner(), target, [g] { return g->Alpha(); }, [g](float v) { g->SetAlpha(v); }, alphaTo, duration);
}
Tween Tween::Fade(CanvasGroup& target, float alphaTo, float duration) {
    CanvasGroup* g = &target;
    return MakeProperty<float>(
        target.Owner(), target, [g] { return g->Alpha(); }, [g](float v) { g->SetAlpha(v); }, alphaTo, duration);
}
Tween Tween::ColorTo(Graphic& target, Color to, float duration) {
    Graphic* g = &target;
    return MakeProperty<Color>(
        target.Owner(), target, [g] { return g->GetColor(); }, [g](Color c) { g->SetColor(c); }, to, duration);
}
Tween Tween::Path(GameObject& target, std::vector<Vec2> points, float duration, PathType type, bool closed) {
    return Register(target.GetRuntime(), std::make_shared<PathCore>(target, std::move(points), duration, type, closed),
                    &target);
}
Tween Tween::Value(Runtime& runtime, float from, float to, float duration, std::function<void(float)> set) {
    return Register(runtime, std::make_shared<ValueCore<float>>(from, std::move(set), to, duration), nullptr);
}
Tween Tween::Value(Runtime& runtime, Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> set) {
    return Register(runtime, std::make_shared<ValueCore<Vec2>>(from, std::move(set), to, duration), nullptr);
}
Tween Tween::Value(Runtime& runtime, Color from, Color to, float duration, std::function<void(Color)> set) {
    return Register(runtime, std::make_shared<ValueCore<Color>>(from, std::move(set), to, duration), nullptr);
}
Tween Tween::DelayedCall(Runtime& runtime, float seconds, std::function<void()> fn) {
    Tween t = Register(runtime, std::make_shared<EmptyCore>(seconds), nullptr);
    t.OnComplete(std::move(fn));
    return t;
}
int Tween::KillTweensOf(Runtime& runtime, const RuntimeObject& target, bool complete) {
    return runtime.Tweens().KillTweensOf(target, complete);
}

// ---- sequences ----

TweenSequence TweenSequence::Create(Runtime& runtime) {
    auto core = std::make_shared<detail::SequenceCore>();
    runtime.Tweens().Add(core);
    return TweenSequence(core);
}

detail::SequenceCore* TweenSequence::Core() const { return static_cast<detail::SequenceCore*>(core_.get()); }

TweenSequence& TweenSequence::Append(const Tween& tween) {
    if (auto* s = Core()) s->Add(s->duration, tween.core_);
    return *this;
}
TweenSequence& TweenSequence::Join(const Tween& tween) {
    if (auto* s = Core()) s->Add(s->lastStart, tween.core_);
    return *this;
}
TweenSequence& TweenSequence::Insert(float at, const Tween& tween) {
    if (auto* s = Core()) s->Add(at < 0 ? 0 : at, tween.core_);
    return *this;
}
TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (auto* s = Core(); s && s->CanEdit()) {
        s->lastStart = s->duration;
        s->duration += seconds < 0 ? 0 : seconds;
    }
    return *this;
}
TweenSequence& TweenSequence::PrependInterval(float seconds) {
    if (auto* s = Core(); s && s->CanEdit() && seconds > 0) {
        for (auto& item : s->items) item.at += seconds;
        s->duration += seconds;
        s->lastStart += seconds;
    }
    return *this;
}
TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = Core()) s->AddCallback(s->duration, std::move(fn));
    return *this;
}
TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> fn) {
    if (auto* s = Core()) s->AddCallback(at < 0 ? 0 : at, std::move(fn));
    return *this;
}

}  // namespace plimsy
