// Plays a Script against a running game, one frame at a time: before each frame the loop calls
// BeforeFrame, which carries out every command due now and injects the input of the coming
// frame. Input commands take frames (a tap is a finger down in one frame and up in the next, a
// drag moves once a frame), waits take game time, checks and screenshots take none (a check
// with "within" takes frames until it holds). A failed check stops the run with
// "FILE:LINE: what was expected, what was found".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Script.h"
#include "platform/Input.h"

namespace plimsy {

// What a script needs of the game it drives.
class IScriptHost {
public:
    virtual ~IScriptHost() = default;
    virtual double Now() const = 0;  // unscaled game seconds
    virtual void Inject(const InputEvent& event) = 0;
    // A design point (x 0..750, y 0..1334 from the top) in window pixels.
    virtual Vec2 DesignToWindow(Vec2 design) const = 0;
    virtual std::string ActiveScene() const = 0;
    virtual std::string TopPopup() const = 0;  // "" when none is open
    virtual std::vector<std::string> TextsOnScreen() const = 0;
    // Returns an error text, empty on success.
    virtual std::string Screenshot(const std::string& path) = 0;

    // The board in play: the design points of hidden word `word` (1-based, or kNextUnfoundWord)
    // or of a bonus word not found yet. Nullopt, with why, when there is none.
    virtual std::optional<std::vector<Vec2>> WordPath(int word, std::string& error) {
        (void)word;
        error = "this game has no board to read";
        return std::nullopt;
    }
    virtual std::optional<std::vector<Vec2>> BonusWordPath(std::string& error) {
        error = "this game has no board to read";
        return std::nullopt;
    }
    // Where a player taps to move on from the top popup; nullopt when nothing is to be tapped.
    virtual std::optional<Vec2> MoveOnPoint(bool withShade) {
        (void)withShade;
        return std::nullopt;
    }
    // Hidden words of the board in play not found yet; -1 without a board.
    virtual int WordsLeft() { return -1; }
    // The design point of a button a finger could press now, by its object's name.
    virtual std::optional<Vec2> ButtonPoint(const std::string& name) {
        (void)name;
        return std::nullopt;
    }
    // The device clock: set to a local date-time from now on (running on with game time), or
    // moved by days from where it is.
    virtual void SetClock(DateTime localNow) = 0;
    virtual void AdvanceClock(double days) = 0;
    // A player record field as one-line JSON.
    virtual std::optional<std::string> RecordField(const std::string& field, std::string& error) {
        (void)field;
        error = "this game has no player record to read";
        return std::nullopt;
    }
};

class ScriptRunner {
public:
    enum class State { Running, Finished, Quit, Failed };

    ScriptRunner(Script script, IScriptHost& host) : script_(std::move(script)), host_(host) {}

    State BeforeFrame();
    State Current() const { return state_; }
    const std::string& Error() const { return error_; }
    // The line of the command being carried out (0 once finished).
    int Line() const;

private:
    bool Step(const ScriptCommand& cmd);  // true: the command is done
    // A check: done when it holds, failed when it does not (once its "within" time is up).
    bool Check(const ScriptCommand& cmd, bool holds, const std::string& why);
    void Fail(const ScriptCommand& cmd, const std::string& why);
    void Touch(TouchPhase phase, Vec2 design);
    // A drag through dragPoints_ over dragSeconds_; true once the finger is up.
    bool Drag(double now);
    Vec2 AlongDrag(double fraction) const;

    Script script_;
    IScriptHost& host_;
    size_t next_ = 0;
    State state_ = State::Running;
    std::string error_;
    // Progress of the current multi-frame command.
    int phase_ = 0;
    double startedAt_ = 0;
    std::vector<Vec2> dragPoints_;
    Vec2 tapAt_;
    int traces_ = 0;        // trace-word rest: words traced so far
    double nextTapAt_ = 0;  // dismiss-popups
    std::string lastPopup_;
    int dismissTaps_ = 0;
    std::map<std::string, double> remembered_;
    double dragSeconds_ = 0;
};

}  // namespace plimsy
