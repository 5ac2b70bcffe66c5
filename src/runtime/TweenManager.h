// Runs the live tweens in the frame loop's tween step. A tween joins on creation and leaves
// when it completes or is killed (or when a sequence takes it over).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/Time.h"

namespace plimsy {

class RuntimeObject;
namespace detail {
class TweenCore;
}

class TweenManager {
public:
    explicit TweenManager(const Time& time) : time_(time) {}
    ~TweenManager();

    void Add(const std::shared_ptr<detail::TweenCore>& tween);
    void Tick();
    // Tweens playing or waiting to start (nested ones count with their sequence).
    size_t ActiveCount() const;
    int KillTweensOf(const RuntimeObject& target, bool complete);
    void KillAll();
    const Time& GetTime() const { return time_; }

private:
    const Time& time_;
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    bool ticking_ = false;  // the list stays in place while the step walks it
};

}  // namespace plimsy
