// Work posted from any thread (answers of the cloud and device services) to run on the main
// thread. The frame loop drains it first thing in every frame, before input and game code; work
// posted while draining runs in the next frame, so a chain of posts cannot stall a frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/MainThread.h"

namespace plimsy {

class MainThreadQueue : public IMainThreadDispatcher {
public:
    void Post(std::function<void()> work) override;
    // Runs what was posted before the call; returns how many ran.
    size_t Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace plimsy
