// Frame time as game code reads it. Scaled time follows timeScale (0 pauses play); unscaled
// time runs on regardless (for pause menus and "real seconds" waits). Both step once per frame,
// in the frame loop's time step; under the headless backend they step by exact virtual amounts.
#pragma once

#include <algorithm>
#include <cstdint>

namespace plimsy {

// Waits and tweens end when their time is reached within this much, so that 90 steps of 1/60 s
// count as 1.5 s despite rounding.
inline constexpr double kTimeEpsilon = 1e-6;

class Time {
public:
    float DeltaTime() const { return static_cast<float>(delta_); }
    float UnscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    // Scaled seconds since the runtime started, at the start of this frame.
    double Now() const { return now_; }
    double UnscaledNow() const { return unscaledNow_; }
    float TimeScale() const { return scale_; }
    void SetTimeScale(float scale) { scale_ = std::max(0.f, scale); }
    // Frames run so far; the first frame is 1.
    uint64_t FrameCount() const { return frame_; }
    // A longer real step (a debugger pause, a stall) counts as this much.
    double MaximumDeltaTime() const { return maxDelta_; }
    void SetMaximumDeltaTime(double seconds) { maxDelta_ = std::max(1e-4, seconds); }

    double DeltaSeconds() const { return delta_; }
    double UnscaledDeltaSeconds() const { return unscaledDelta_; }

    void Advance(double realDelta) {
        const double step = std::clamp(realDelta, 0.0, maxDelta_);
        ++frame_;
        unscaledDelta_ = step;
        delta_ = step * scale_;
        unscaledNow_ += step;
        now_ += delta_;
    }

private:
    double delta_ = 0, unscaledDelta_ = 0, now_ = 0, unscaledNow_ = 0;
    double maxDelta_ = 1.0 / 3.0;
    float scale_ = 1;
    uint64_t frame_ = 0;
};

}  // namespace plimsy
