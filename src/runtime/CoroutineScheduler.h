// Keeps the started routines and resumes each, in the frame loop's coroutine step, once what it
// waits for has happened. Routines started during the step first run their opening segment at
// once and are checked again from the next frame on.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Task.h"
#include "runtime/Time.h"

namespace plimsy {

class CoroutineScheduler {
public:
    explicit CoroutineScheduler(const Time& time) : time_(time) {}
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // owner may be null for a routine that belongs to the runtime itself (a scene build).
    Coroutine Start(Task routine, Component* owner = nullptr);
    void Stop(const Coroutine& routine);
    void StopAllOf(const Component* owner);
    void StopAll();
    void Tick();
    size_t RunningCount() const;

    uint64_t Frame() const { return time_.FrameCount(); }
    double Now() const { return time_.Now(); }
    double RealNow() const { return time_.UnscaledNow(); }

private:
    void Resume(detail::RoutineEntry& entry);
    void Kill(detail::RoutineEntry& entry);
    bool Ready(const detail::Wait& wait) const;

    const Time& time_;
    std::vector<std::shared_ptr<detail::RoutineEntry>> entries_;
    bool ticking_ = false;  // entries stay in place while the step walks them
};

}  // namespace plimsy
