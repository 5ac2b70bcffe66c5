// Work posted from any thread (answers of the cloud and device services) to run on the main
// thread. The frame loop drains it first thing in every frame, before input and game code; work
// posted while draining runs in the next frame, so a chain of posts cannot stall a frame.
// It also counts the answers owed to it, for a loop on virtual time to wait for.
#pragma once

#include <chrono>
#include <condition_variable>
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

    void Owe() override;
    void Settle() override;
    size_t Owed() const;
    // Blocks until nothing is owed or the limit has passed; true when nothing is owed.
    bool WaitForOwed(std::chrono::milliseconds limit);
    // What a frame loop on virtual time calls before each frame: WaitForOwed with a limit
    // longer than any answer of a working service takes (the cloud's HTTP calls time out
    // sooner), so a lost answer shows up as a stalled session and one logged error, not a hang.
    void AwaitOwed();
    static constexpr std::chrono::seconds kOwedAnswerLimit{120};

private:
    mutable std::mutex mutex_;
    std::condition_variable settled_;
    std::vector<std::function<void()>> queue_;
    size_t owed_ = 0;
    bool reportedOverdue_ = false;
};

}  // namespace plimsy
