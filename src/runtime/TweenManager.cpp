#include "runtime/TweenManager.h"

#include <algorithm>

#include "runtime/Object.h"
#include "runtime/TweenCore.h"

namespace plimsy {

TweenManager::~TweenManager() = default;

void TweenManager::Add(const std::shared_ptr<detail::TweenCore>& tween) {
    tween->createdFrame = time_.FrameCount();
    tweens_.push_back(tween);
}

void TweenManager::Tick() {
    ticking_ = true;
    const uint64_t frame = time_.FrameCount();
    const size_t count = tweens_.size();  // tweens made by callbacks start next frame
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (!t->Active() || t->nested || t->paused || t->createdFrame == frame) continue;
        if (t->LinkDead()) {
            t->Kill(false);
            continue;
        }
        const double dt = t->unscaled ? time_.UnscaledDeltaSeconds() : time_.DeltaSeconds();
        t->evaluating = true;
        const bool reached = t->Evaluate(t->elapsed + dt);
        t->evaluating = false;
        if (!t->Active()) continue;
        if (reached) {
            t->MarkComplete();
        } else if (t->completeRequested) {
            t->completeRequested = false;
            t->Complete();
        }
    }
    ticking_ = false;
    std::erase_if(tweens_, [](const auto& t) { return !t->Active() || t->nested; });
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->Active() && !t->nested; }));
}

int TweenManager::KillTweensOf(const RuntimeObject& target, bool complete) {
    const bool* token = target.LifeToken().get();
    int killed = 0;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (!t->Active() || t->nested) continue;
        const bool linked = std::any_of(t->links.begin(), t->links.end(),
                                        [token](const std::shared_ptr<bool>& l) { return l.get() == token; });
        if (!linked) continue;
        t->Kill(complete);
        ++killed;
    }
    return killed;
}

void TweenManager::KillAll() {
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        t->Kill(false);
    }
    if (!ticking_) tweens_.clear();
}

}  // namespace plimsy
