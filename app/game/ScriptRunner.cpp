#include "ScriptRunner.h"

#include <algorithm>
#include <sstream>

namespace plimsy {
namespace {

// Waits end when their time is reached within this much, so 60 steps of 1/60 s make 1 s.
constexpr double kEpsilon = 1e-6;

std::string Quoted(const std::string& s) { return s.empty() ? "none" : "'" + s + "'"; }

std::string Seconds(double s) {
    std::ostringstream out;
    out << s << " s";
    return out.str();
}

}  // namespace

int ScriptRunner::Line() const { return next_ < script_.commands.size() ? script_.commands[next_].line : 0; }

void ScriptRunner::Fail(const ScriptCommand& cmd, const std::string& why) {
    state_ = State::Failed;
    error_ = script_.file + ":" + std::to_string(cmd.line) + ": " + ScriptOpName(cmd.op) + ": " + why;
}

void ScriptRunner::Touch(TouchPhase phase, Vec2 design) {
    TouchEvent t;
    t.fingerId = 0;
    t.phase = phase;
    t.screenPosition = host_.DesignToWindow(design);
    host_.Inject(t);
}

Vec2 ScriptRunner::AlongDrag(const ScriptCommand& cmd, double fraction) const {
    const std::vector<Vec2>& p = cmd.points;
    float total = 0;
    for (size_t i = 1; i < p.size(); ++i) total += Distance(p[i - 1], p[i]);
    float left = total * static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    for (size_t i = 1; i < p.size(); ++i) {
        const float seg = Distance(p[i - 1], p[i]);
        if (left <= seg && seg > 0) return Lerp(p[i - 1], p[i], left / seg);
        left -= seg;
    }
    return p.back();
}

bool ScriptRunner::Check(const ScriptCommand& cmd, bool holds, const std::string& why) {
    if (holds) return true;
    const double now = host_.Now();
    if (phase_ == 0) {
        startedAt_ = now;
        phase_ = 1;
    }
    if (cmd.seconds > 0 && now + kEpsilon < startedAt_ + cmd.seconds) {
        waitingOnCheck_ = true;
        return false;  // try again next frame
    }
    Fail(cmd, cmd.seconds > 0 ? why + ", after " + Seconds(cmd.seconds) : why);
    return true;
}

bool ScriptRunner::Step(const ScriptCommand& cmd) {
    const double now = host_.Now();
    switch (cmd.op) {
        case ScriptOp::Wait:
            if (phase_ == 0) {
                startedAt_ = now;
                phase_ = 1;
            }
            return now + kEpsilon >= startedAt_ + cmd.seconds;
        case ScriptOp::Tap:
            Touch(phase_ == 0 ? TouchPhase::Began : TouchPhase::Ended, cmd.points[0]);
            return phase_++ == 1;
        case ScriptOp::Drag: {
            if (phase_ == 0) {
                Touch(TouchPhase::Began, cmd.points.front());
                startedAt_ = now;
                phase_ = 1;
                return false;
            }
            const double fraction = (now - startedAt_) / cmd.seconds;
            if (fraction + kEpsilon >= 1) {
                Touch(TouchPhase::Moved, cmd.points.back());
                Touch(TouchPhase::Ended, cmd.points.back());
                return true;
            }
            Touch(TouchPhase::Moved, AlongDrag(cmd, fraction));
            return false;
        }
        case ScriptOp::Key:
            host_.Inject(KeyEvent{cmd.key, phase_ == 0, false});
            return phase_++ == 1;
        case ScriptOp::Screenshot:
            if (const std::string e = host_.Screenshot(cmd.text); !e.empty()) Fail(cmd, e);
            return true;
        case ScriptOp::ExpectScene: {
            const std::string s = host_.ActiveScene();
            return Check(cmd, s == cmd.text, "expected scene '" + cmd.text + "', the active scene is " + Quoted(s));
        }
        case ScriptOp::ExpectPopup: {
            const std::string p = host_.TopPopup();
            return Check(cmd, p == cmd.text, "expected popup '" + cmd.text + "' on top, the top popup is " + Quoted(p));
        }
        case ScriptOp::ExpectNoPopup: {
            const std::string p = host_.TopPopup();
            return Check(cmd, p.empty(), "expected no popup, " + Quoted(p) + " is open");
        }
        case ScriptOp::ExpectText: {
            const std::vector<std::string> texts = host_.TextsOnScreen();
            const bool found = std::any_of(texts.begin(), texts.end(),
                                           [&](const std::string& t) { return t.find(cmd.text) != std::string::npos; });
            std::string shown;
            for (const std::string& t : texts) {
                if (shown.size() > 300) {
                    shown += ", ...";
                    break;
                }
                shown += (shown.empty() ? "'" : ", '") + t + "'";
            }
            return Check(cmd, found,
                         "no text on screen contains '" + cmd.text + "' (shown: " + (shown.empty() ? "nothing" : shown) +
                             ")");
        }
        case ScriptOp::Quit:
            state_ = State::Quit;
            return true;
    }
    return true;
}

ScriptRunner::State ScriptRunner::BeforeFrame() {
    waitingOnCheck_ = false;
    while (state_ == State::Running) {
        if (next_ >= script_.commands.size()) {
            state_ = State::Finished;
            break;
        }
        const ScriptCommand& cmd = script_.commands[next_];
        const bool injects = cmd.op == ScriptOp::Tap || cmd.op == ScriptOp::Drag || cmd.op == ScriptOp::Key;
        const bool done = Step(cmd);
        if (state_ == State::Failed) break;
        if (done) {
            ++next_;
            phase_ = 0;
        }
        // Input needs the coming frame to arrive; so does an unfinished wait.
        if (injects || !done) break;
    }
    return state_;
}

}  // namespace plimsy
