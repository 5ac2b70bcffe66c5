// Scripted sessions: a plain-text list of steps that drives the game like a player and checks
// what it shows. One command a line; blank lines and lines starting with '#' are skipped.
//
//   wait SECONDS                       game time
//   tap X Y                            a finger down in one frame, up in the next
//   drag X1 Y1 X2 Y2 ... [SECONDS]     a finger through the points over SECONDS (0.5 by default)
//   key escape|back|f11|enter|space|backspace|tab|left|right|up|down
//   screenshot FILE.png                the screen as drawn now (relative to the working folder)
//   expect-scene NAME                  the active scene
//   expect-popup NAME                  the topmost open popup
//   expect-no-popup
//   expect-text TEXT                   some text on screen contains TEXT (quotes optional)
//   expect-record FIELD [OP] VALUE     a field of the player record in use, as JSON (a text
//                                      may go unquoted); FIELD is dotted, e.g.
//                                      CoreGameState.WordsFound.length; OP is = (the default)
//                                      or, for numbers, >= <= > <. "@levelTimer" is the level
//                                      timer's seconds so far (it counts game time).
//   trace-word N|next|rest [SECONDS]   a finger along hidden word N (1 = the level's first) of
//                                      the board in play, the first one not found yet, or
//                                      each one not found yet in turn (finishing the level)
//   trace-bonus-word [SECONDS]         a finger along a bonus word not in the bag yet
//   tap-button NAME                    a tap on the middle of the button object NAME, once a
//                                      finger could press it (add "within SECONDS" to wait)
//   dismiss-popups                     taps what a player taps to move on (a button that
//                                      continues, claims or closes, the tap-anywhere line,
//                                      the shade) until no popup is open; within 20 s unless
//                                      "within SECONDS" says otherwise
//   remember-record FIELD              keeps a number field's value: a later expect-record
//                                      VALUE of +N or -N is then relative to it
//   pause                              the application goes to the background (focus lost,
//                                      paused: what a minimised window reports)
//   resume                             and comes back (resumed, focus gained)
//   set-clock YYYY-MM-DDTHH:MM[:SS]    the device clock's local date-time (universal time the
//                                      same) from now on, running on with game time
//   advance-days N                     the device clock N days on (or back, N negative),
//                                      running on with game time from there
//   quit
//
// The trace commands read the board on screen when they start, so scripts keep working when
// the levels are regenerated; their drag lasts 0.15 s a tile unless SECONDS is given.
//
// A check may end in "within SECONDS": it is then tried every frame until it holds, and fails
// only when that much game time has passed. Answers from other threads (start-up, the cloud)
// land in the frame after their request on virtual time (headless or --fast), whatever the
// machine's load, so "within" only has to cover the game's own animations and waits. Quote a
// TEXT that itself ends in "within" and a number.
//
// A session's script starts once the first scene is on screen (after the game's second frame).
// Coordinates are in the portrait design: x from 0 to 750 left to right, y from 0 to 1334 top
// to bottom, whatever the window's size. Numeric commands may end in a '# comment'.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "platform/Input.h"
#include "platform/Math2D.h"

namespace plimsy {

inline constexpr float kScriptDesignWidth = 750;
inline constexpr float kScriptDesignHeight = 1334;

enum class ScriptOp {
    Wait,
    Tap,
    Drag,
    Key,
    Screenshot,
    ExpectScene,
    ExpectPopup,
    ExpectNoPopup,
    ExpectText,
    ExpectRecord,
    TraceWord,
    TraceBonusWord,
    TapButton,
    DismissPopups,
    RememberRecord,
    Pause,
    Resume,
    SetClock,
    AdvanceDays,
    Quit
};

// trace-word next, trace-word rest
inline constexpr int kNextUnfoundWord = 0;
inline constexpr int kRemainingWords = -1;

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;
    double seconds = 0;        // wait and drag: how long; checks: how long they may take to hold
    double days = 0;           // advance-days
    DateTime clock;            // set-clock: local
    std::vector<Vec2> points;  // design coordinates, y down
    Key key = Key::Unknown;
    std::string text;             // file, scene, popup, text or record field
    std::string value;            // expect-record: the expected JSON
    std::string compare = "=";    // expect-record: = >= <= > <
    int word = kNextUnfoundWord;  // trace-word: 1-based, or kNextUnfoundWord
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;
};

// "FILE:LINE: what is wrong".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Script ParseScript(std::istream& in, const std::string& fileName);
Script LoadScript(const std::string& path);
const char* ScriptOpName(ScriptOp op);

}  // namespace plimsy
