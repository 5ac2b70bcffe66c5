// Runs frames against the wall clock, for a backend with a window: each frame gets the real
// time since the previous one, and the loop waits out the rest of the frame-rate target's period
// (no wait when the target is 0 or less). The headless backend steps a virtual clock instead.
#pragma once

#include <chrono>

namespace plimsy {

class Runtime;

class RealTimeLoop {
public:
    explicit RealTimeLoop(Runtime& runtime) : runtime_(runtime) {}

    // Until the application is asked to quit (Application::Quit, or the window's close event).
    void Run();
    // One frame; false once the application wants to quit.
    bool Step();

private:
    using Clock = std::chrono::steady_clock;
    Runtime& runtime_;
    Clock::time_point last_;
    bool started_ = false;
};

}  // namespace plimsy
