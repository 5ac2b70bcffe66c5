// The inside of tweens and sequences, shared by the tween handles, the manager and the
// sequence timeline. Not for game code: it drives tweens through Tween and TweenSequence.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Ease.h"
#include "runtime/Time.h"
#include "runtime/Tween.h"

namespace plimsy::detail {

class TweenCore {
public:
    virtual ~TweenCore() = default;

    Ease ease = Ease::OutQuad;
    double delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    std::function<void()> onStart, onUpdate, onComplete, onKill;
    // Life tokens of the target and any SetLink objects (false once the object is gone).
    std::vector<std::shared_ptr<bool>> links;

    double elapsed = 0;
    bool started = false;
    bool complete = false;
    bool killed = false;
    bool paused = false;
    bool nested = false;  // owned by a sequence
    bool evaluating = false;
    bool completeRequested = false;
    uint64_t createdFrame = 0;
    int64_t currentLoop = 0;

    virtual double Cycle() const = 0;
    double Total() const { return loops < 0 ? -1 : delay + Cycle() * loops; }
    bool Active() const { return !complete && !killed; }
    bool LinkDead() const;
    void Link(const std::shared_ptr<bool>& token) { links.push_back(token); }

    // Moves to e seconds from the start (delay included), running loop changes and callbacks
    // on the way. Returns true when the end of the last loop is reached.
    bool Evaluate(double e);
    void Complete();
    void Kill(bool complete);
    // The end was reached: marks it (and a sequence's nested tweens) and runs OnComplete.
    void MarkComplete();

protected:
    bool Forward(int64_t loop) const { return !(loopType == LoopType::Yoyo && loop % 2 == 1); }
    void ApplyLoop(int64_t loop, double pos);
    virtual void Capture() {}
    // pos in [0, Cycle()] on the forward timeline; forward tells the direction of play.
    virtual void Apply(double pos, bool forward) = 0;
    virtual void BeginLoop(int64_t /*loop*/, bool /*forward*/) {}

public:
    // Ends nested tweens with their sequence.
    virtual void OnFinished(bool /*completed*/) {}
    // Back to the first loop's start (values included), keeping the captured start values.
    virtual void Rewind();
};

class SequenceCore final : public TweenCore {
public:
    SequenceCore() { ease = Ease::Linear; }

    struct Item {
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
        double at = 0;
        bool fired = false;      // callback ran in this loop
        bool doneFired = false;  // nested tween's OnComplete ran in this loop
    };
    std::vector<Item> items;
    double duration = 0;
    double lastStart = 0;

    double Cycle() const override { return duration; }
    bool CanEdit() const;
    void Add(double at, std::shared_ptr<TweenCore> tween);
    void AddCallback(double at, std::function<void()> fn);
    void Rewind() override;

private:
    void OnFinished(bool completed) override;
    void Apply(double pos, bool forward) override;
    void BeginLoop(int64_t loop, bool forward) override;
    double lastPos_ = 0;
};

}  // namespace plimsy::detail
