// Time spent on the level in progress, carried across app restarts through the device key
// "timeSpent" so that leaving and reopening the app resumes the count. A pause banks the time
// run so far and stops the clock; a resume restarts it from the banked time, so time spent in
// the background or under a popup is not counted and no stretch is ever counted twice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/Signal.h"
#include "runtime/Component.h"

namespace plimsy {

class GameController;

// The standard duration text: [d.]hh:mm:ss[.fffffff], e.g. 00:03:12.5000000.
std::string FormatTimeSpan(int64_t ticks);
std::optional<int64_t> ParseTimeSpan(std::string_view text);

class GameTimer : public Component {
public:
    GameTimer() { SetWantsUpdate(false); }

    // The level's timer is process-wide: one level is played at a time.
    static DateTime startTime;
    static int64_t currentTimeSpent;  // ticks banked before startTime
    static bool paused;
    static bool carriedRead;  // the stored span of earlier runs was taken
    bool timerRunning = false;
    GameController* gameController = nullptr;

    void StartLevelTimer();
    void PauseTimer();
    void ResumeTimer();
    void StopTimer();
    static int64_t GetCurrentTimeSpent();  // ticks
    void OnLevelComplete() { StopTimer(); }
    // Popup hooks (the shell connects them): a popup about to show pauses, one about to hide
    // resumes.
    void OnPopupWillShow() { PauseTimer(); }
    void OnPopupWillHide() { ResumeTimer(); }

protected:
    void Start() override;
    void OnDisable() override;

private:
    Task Wire();
    ScopedConnection levelComplete_, focus_, pause_;
};

}  // namespace plimsy
