// The demonstration player behind --demo: plays the game by itself for showcases and soak runs.
// It goes through the screens as a player would, with taps injected on the real buttons (the
// terms prompt, Play, Next, the buttons that close popups), and lets each board finish itself
// with the animated hand, after tracing one bonus word with an injected finger where the board
// has one. It also watches what it sees: a screen that stays unchanged for too long, a level
// that ends with a word not found, or a gem balance that drops is counted and logged.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "GameProbe.h"
#include "platform/Input.h"

namespace plimsy {

class GameGrid;

struct DemoPlayerHooks {
    std::function<double()> now;  // unscaled game seconds
    std::function<std::string()> activeScene;
    std::function<std::string()> topPopup;  // "" when none is open
    std::function<void(const InputEvent&)> inject;
    std::function<Vec2(Vec2)> designToWindow;
};

struct DemoStats {
    int levelsStarted = 0;
    int levelsCompleted = 0;
    int bonusWordsTraced = 0;
    int buttonsTapped = 0;
    int backKeys = 0;
    int adsClosed = 0;
    int stalls = 0;          // a screen unchanged for kStallSeconds
    int wordsMissed = 0;     // hidden words not found when the level-complete popup came
    int gemDrops = 0;        // the record's gems went down (the demo buys nothing)
    int32_t firstGems = -1;  // -1: not read yet
    int32_t lastGems = -1;
};

class DemoPlayer {
public:
    static constexpr double kStallSeconds = 60;

    // Shows the game's warnings and errors in `log` while it lives: a soak run reads them there.
    DemoPlayer(GameProbe& probe, DemoPlayerHooks hooks, std::ostream& log);
    ~DemoPlayer();
    DemoPlayer(const DemoPlayer&) = delete;
    DemoPlayer& operator=(const DemoPlayer&) = delete;

    // Called before every frame; injects at most one input for the coming frame.
    void BeforeFrame();
    const DemoStats& Stats() const { return stats_; }
    // Stalls, words missed, gem drops and logged errors: what a soak run must not see.
    int Faults() const { return stats_.stalls + stats_.wordsMissed + stats_.gemDrops + errorLines_; }
    // One line for the end of a run.
    std::string Summary() const;

private:
    void Tap(Vec2 design);
    void After(double seconds) { nextActionAt_ = hooks_.now() + seconds; }
    bool HandlePopup(const std::string& popup, double now);
    void HandleBoard(double now);
    bool HandleDailyScreen(double now);
    int TodaysDailyLevelsLeft() const;
    void WatchGems();
    void WatchProgress(const std::string& scene, const std::string& popup, double now);
    void ShowLogLines();

    GameProbe& probe_;
    DemoPlayerHooks hooks_;
    std::ostream& log_;
    DemoStats stats_;

    double nextActionAt_ = 0;
    std::optional<Vec2> tapUpAt_;  // a finger is down; it lifts next frame here
    std::vector<Vec2> drag_;       // a finger tracing these points, one step a frame
    size_t dragStep_ = 0;

    std::string popup_;
    double popupSince_ = 0;
    int popupAttempts_ = 0;

    GameGrid* board_ = nullptr;  // the board the hand is finishing
    double boardSince_ = 0;      // when the board last found a word (or came)
    size_t boardFound_ = 0;      // words found then
    bool bonusTried_ = false;
    bool finishing_ = false;
    bool completionChecked_ = false;

    std::optional<double> adSince_;
    std::string watchedState_;
    double watchedSince_ = 0;

    // The game logs from its worker threads too; the lines wait here for the main thread.
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
    std::atomic<int> warningLines_ = 0, errorLines_ = 0;
    bool logWasEnabled_;
};

}  // namespace plimsy
