// Time spent on the level in progress, carried across app restarts through the device key
// "timeSpent" so that leaving and reopening the app resumes the count. A pause banks the time
// run so far and stops the clock; a resume restarts it from the banked time, so time spent in
// the background or under a popup is not counted and no stretch is ever counted twice.
// The count runs on the runtime's unscaled time: real seconds in a window, the virtual clock
// headless, so a sped-up session counts what it plays and not how long the machine took.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    bool timerRunning = false;
    GameController* gameController = nullptr;
    // Whether a popup is open; a level that starts under one starts paused. Empty: never.
    std::function<bool()> isPopupShowing;

    void StartLevelTimer();
    void PauseTimer();
    void ResumeTimer();
    void StopTimer();
    int64_t GetCurrentTimeSpent() const;  // ticks
    bool Paused() const { return paused_; }
    void OnLevelComplete() { StopTimer(); }
    // Popup hooks (the shell connects them to its popup manager and hands the connections to
    // the timer, which drops them when it goes): a popup about to show pauses, and the count
    // resumes once no popup is open, so time under a popup stacked on another is not counted.
    void OnPopupWillShow() { PauseTimer(); }
    void OnPopupsClosed() {
        if (timerRunning) ResumeTimer();
    }
    void KeepConnection(ScopedConnection connection) { popupHooks_.push_back(std::move(connection)); }

protected:
    void Start() override;
    void OnDisable() override;

private:
    Task Wire();
    int64_t NowTicks() const;

    int64_t startTicks_ = 0;        // runtime time when the running stretch began
    int64_t currentTimeSpent_ = 0;  // ticks banked before startTicks_
    bool paused_ = false;
    bool carriedRead_ = false;  // the stored span of earlier runs was taken
    ScopedConnection levelComplete_, focus_, pause_;
    std::vector<ScopedConnection> popupHooks_;
};

}  // namespace plimsy
