#include "runtime/RealTimeLoop.h"

#include <thread>

#include "runtime/Application.h"
#include "runtime/Runtime.h"

namespace plimsy {

bool RealTimeLoop::Step() {
    Application& app = runtime_.App();
    const int target = app.TargetFrameRate();
    const auto period = target > 0 ? std::chrono::duration<double>(1.0 / target) : std::chrono::duration<double>(0);
    const Clock::time_point start = Clock::now();
    // The first frame has no predecessor; it counts as one period (or a 60th of a second).
    const double delta = started_ ? std::chrono::duration<double>(start - last_).count()
                                  : (target > 0 ? period.count() : 1.0 / 60.0);
    started_ = true;
    last_ = start;
    runtime_.Frame(delta);
    if (target > 0) std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period));
    return !app.QuitRequested();
}

void RealTimeLoop::Run() {
    while (Step()) {
    }
}

}  // namespace plimsy
