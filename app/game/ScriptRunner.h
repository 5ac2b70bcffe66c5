// Plays a Script against a running game, one frame at a time: before each frame the loop calls
// BeforeFrame, which carries out every command due now and injects the input of the coming
// frame. Input commands take frames (a tap is a finger down in one frame and up in the next, a
// drag moves once a frame), waits take game time, checks and screenshots take none (a check
// with "within" takes frames until it holds). A failed check stops the run with
// "FILE:LINE: what was expected, what was found".
#pragma once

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
};

class ScriptRunner {
public:
    enum class State { Running, Finished, Quit, Failed };

    ScriptRunner(Script script, IScriptHost& host) : script_(std::move(script)), host_(host) {}

    State BeforeFrame();
    State Current() const { return state_; }
    const std::string& Error() const { return error_; }
    // A check is being retried until it holds ("within"): a loop running faster than real time
    // should give the game's background work some real time meanwhile.
    bool WaitingOnCheck() const { return waitingOnCheck_; }
    // The line of the command being carried out (0 once finished).
    int Line() const;

private:
    bool Step(const ScriptCommand& cmd);  // true: the command is done
    // A check: done when it holds, failed when it does not (once its "within" time is up).
    bool Check(const ScriptCommand& cmd, bool holds, const std::string& why);
    void Fail(const ScriptCommand& cmd, const std::string& why);
    void Touch(TouchPhase phase, Vec2 design);
    Vec2 AlongDrag(const ScriptCommand& cmd, double fraction) const;

    Script script_;
    IScriptHost& host_;
    size_t next_ = 0;
    State state_ = State::Running;
    std::string error_;
    // Progress of the current multi-frame command.
    int phase_ = 0;
    double startedAt_ = 0;
    bool waitingOnCheck_ = false;
};

}  // namespace plimsy
