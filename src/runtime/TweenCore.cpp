#include "runtime/TweenCore.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"

namespace plimsy::detail {

bool TweenCore::LinkDead() const {
    for (const auto& link : links)
        if (!*link) return true;
    return false;
}

void TweenCore::ApplyLoop(int64_t loop, double pos) {
    const bool forward = Forward(loop);
    Apply(forward ? pos : Cycle() - pos, forward);
}

bool TweenCore::Evaluate(double e) {
    elapsed = e;
    if (e < delay - kTimeEpsilon) {
        // Only a nested tween is ever moved back before its delay; it shows its start again.
        if (started) {
            if (currentLoop != 0) {
                currentLoop = 0;
                BeginLoop(0, true);
            }
            ApplyLoop(0, 0);
        }
        return false;
    }
    if (!started) {
        started = true;
        currentLoop = 0;
        Capture();
        BeginLoop(0, true);
        if (onStart) onStart();
    }
    const double cycle = Cycle();
    const double local = std::max(0.0, e - delay);
    if (cycle <= kTimeEpsilon) {
        Apply(cycle, true);
        if (onUpdate) onUpdate();
        return true;  // an empty or zero-length tween ends at once, whatever its loops
    }
    int64_t loop;
    double pos;
    bool end = false;
    if (loops >= 0 && local >= cycle * loops - kTimeEpsilon) {
        loop = std::max(0, loops - 1);
        pos = cycle;
        end = true;
    } else {
        loop = static_cast<int64_t>(std::floor(local / cycle));
        pos = std::clamp(local - static_cast<double>(loop) * cycle, 0.0, cycle);
    }
    if (loop < currentLoop) {  // moved backwards by a parent
        currentLoop = loop;
        BeginLoop(loop, Forward(loop));
    }
    while (currentLoop < loop) {
        ApplyLoop(currentLoop, cycle);
        if (killed) return false;
        ++currentLoop;
        BeginLoop(currentLoop, Forward(currentLoop));
    }
    ApplyLoop(loop, pos);
    if (onUpdate) onUpdate();
    return end;
}

void TweenCore::Complete() {
    if (!Active()) return;
    if (evaluating) {  // asked from one of its own callbacks: finish after the step
        completeRequested = true;
        return;
    }
    evaluating = true;
    if (!started) {
        started = true;
        Capture();
        BeginLoop(0, true);
        if (onStart) onStart();
    }
    if (loops < 0) {
        ApplyLoop(currentLoop, Cycle());
    } else {
        Evaluate(Total());
    }
    evaluating = false;
    if (killed) return;
    MarkComplete();
}

void TweenCore::MarkComplete() {
    complete = true;
    OnFinished(true);
    if (onComplete) onComplete();
}

void TweenCore::Kill(bool completeFirst) {
    if (!Active()) return;
    if (completeFirst) {
        Complete();
        if (completeRequested) {  // inside its own step; the manager completes it afterwards
            return;
        }
    }
    killed = true;
    OnFinished(false);
    if (onKill) onKill();
}

void TweenCore::Rewind() {
    if (!started) return;
    if (currentLoop != 0) {
        currentLoop = 0;
        BeginLoop(0, true);
    }
    elapsed = 0;
    ApplyLoop(0, 0);
}

bool SequenceCore::CanEdit() const {
    if (started || !Active()) {
        Log::Warning("A sequence cannot be changed once it has started");
        return false;
    }
    return true;
}

void SequenceCore::Add(double at, std::shared_ptr<TweenCore> tween) {
    if (!tween || !CanEdit()) return;
    if (tween->nested || tween->started || !tween->Active()) {
        Log::Warning("A tween can join one sequence, before it starts");
        return;
    }
    if (tween->loops < 0) {
        Log::Warning("An endless tween inside a sequence plays one loop");
        tween->loops = 1;
    }
    tween->nested = true;
    items.push_back({std::move(tween), nullptr, at});
    lastStart = at;
    duration = std::max(duration, at + items.back().tween->Total());
}

void SequenceCore::AddCallback(double at, std::function<void()> fn) {
    if (!CanEdit()) return;
    items.push_back({nullptr, std::move(fn), at});
    lastStart = at;
    duration = std::max(duration, at);
}

void SequenceCore::BeginLoop(int64_t loop, bool forward) {
    for (auto& item : items) item.fired = item.doneFired = false;
    if (forward && loop > 0 && loopType == LoopType::Restart) {
        // Later items first, so where several touch one property the earliest start wins.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->tween) it->tween->Rewind();
    }
    lastPos_ = forward ? 0 : duration;
}

void SequenceCore::OnFinished(bool completed) {
    for (auto& item : items) {
        if (!item.tween || !item.tween->Active()) continue;
        (completed ? item.tween->complete : item.tween->killed) = true;
        item.tween->OnFinished(completed);
    }
}

void SequenceCore::Rewind() {
    if (!started) return;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->tween) it->tween->Rewind();
    for (auto& item : items) item.fired = item.doneFired = false;
    currentLoop = 0;
    elapsed = 0;
    lastPos_ = 0;
}

void SequenceCore::Apply(double rawPos, bool forward) {
    double pos = rawPos;
    if (ease != Ease::Linear && duration > 0)
        pos = plimsy::Evaluate(ease, static_cast<float>(rawPos / duration)) * duration;
    const double from = lastPos_;
    lastPos_ = pos;
    // A parent may move a nested sequence either way; standing still keeps the loop's direction.
    if (pos > from || (pos == from && forward)) {
        for (auto& item : items) {
            if (killed) return;
            if (item.callback) {
                if (!item.fired && pos >= item.at - kTimeEpsilon) {
                    item.fired = true;
                    item.callback();
                }
                continue;
            }
            TweenCore& t = *item.tween;
            if (!t.Active()) continue;
            if (t.LinkDead()) {
                t.Kill(false);
                continue;
            }
            const double span = t.Total();
            if (pos < item.at - kTimeEpsilon || item.at + span < from - kTimeEpsilon) continue;
            const bool reached = t.Evaluate(std::clamp(pos - item.at, 0.0, span));
            if (reached && !item.doneFired) {
                item.doneFired = true;
                if (t.onComplete) t.onComplete();
            }
        }
    } else {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (killed) return;
            if (it->callback) {
                if (!it->fired && pos <= it->at + kTimeEpsilon) {
                    it->fired = true;
                    it->callback();
                }
                continue;
            }
            TweenCore& t = *it->tween;
            if (!t.Active()) continue;
            if (t.LinkDead()) {
                t.Kill(false);
                continue;
            }
            const double span = t.Total();
            if (it->at > from + kTimeEpsilon || it->at + span < pos - kTimeEpsilon) continue;
            t.Evaluate(std::clamp(pos - it->at, 0.0, span));
        }
    }
}

}  // namespace plimsy::detail
