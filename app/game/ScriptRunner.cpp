#include "ScriptRunner.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace plimsy {
namespace {

// Waits end when their time is reached within this much, so 60 steps of 1/60 s make 1 s.
constexpr double kEpsilon = 1e-6;
// No board holds this many words: trace-word rest gives up here.
constexpr int kMaxTraces = 40;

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

Vec2 ScriptRunner::AlongDrag(double fraction) const {
    const std::vector<Vec2>& p = dragPoints_;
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
    if (cmd.seconds > 0 && now + kEpsilon < startedAt_ + cmd.seconds) return false;  // again next frame
    Fail(cmd, cmd.seconds > 0 ? why + ", after " + Seconds(cmd.seconds) : why);
    return true;
}

bool ScriptRunner::Drag(double now) {
    if (phase_ == 0) {
        Touch(TouchPhase::Began, dragPoints_.front());
        startedAt_ = now;
        phase_ = 1;
        return false;
    }
    const double fraction = (now - startedAt_) / dragSeconds_;
    if (fraction + kEpsilon >= 1) {
        Touch(TouchPhase::Moved, dragPoints_.back());
        Touch(TouchPhase::Ended, dragPoints_.back());
        return true;
    }
    Touch(TouchPhase::Moved, AlongDrag(fraction));
    return false;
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
        case ScriptOp::Drag:
            if (phase_ == 0) {
                dragPoints_ = cmd.points;
                dragSeconds_ = cmd.seconds;
            }
            return Drag(now);
        case ScriptOp::TraceWord:
        case ScriptOp::TraceBonusWord: {
            const bool rest = cmd.op == ScriptOp::TraceWord && cmd.word == kRemainingWords;
            if (phase_ == 0) {
                if (rest) {
                    const int left = host_.WordsLeft();
                    if (left == 0 && traces_ > 0) {
                        traces_ = 0;
                        return true;
                    }
                    // Each trace finds one word; this many rounds means traces are being lost.
                    if (left > 0 && traces_ >= kMaxTraces) {
                        Fail(cmd, std::to_string(left) + " words still not found after " + std::to_string(traces_) +
                                      " traces");
                        traces_ = 0;
                        return true;
                    }
                }
                std::string error;
                auto path = cmd.op == ScriptOp::TraceWord ? host_.WordPath(rest ? kNextUnfoundWord : cmd.word, error)
                                                          : host_.BonusWordPath(error);
                if (!path || path->empty()) {
                    Fail(cmd, error.empty() ? "nothing to trace" : error);
                    return true;
                }
                dragPoints_ = std::move(*path);
                // Slow enough that the finger never jumps a tile from one frame to the next.
                dragSeconds_ = cmd.seconds > 0 ? cmd.seconds : 0.15 * static_cast<double>(dragPoints_.size());
            }
            if (!Drag(now)) return false;
            if (!rest) return true;
            ++traces_;
            phase_ = 0;  // the next word in the coming frame
            return false;
        }
        case ScriptOp::TapButton: {
            if (phase_ <= 1) {
                const auto at = host_.ButtonPoint(cmd.text);
                if (!at) {
                    Check(cmd, false, "no button '" + cmd.text + "' a finger could press");
                    return state_ == State::Failed;
                }
                tapAt_ = *at;
                Touch(TouchPhase::Began, tapAt_);
                phase_ = 2;
                return false;
            }
            Touch(TouchPhase::Ended, tapAt_);
            return true;
        }
        case ScriptOp::DismissPopups: {
            if (phase_ == 3) {  // a finger is down
                Touch(TouchPhase::Ended, tapAt_);
                phase_ = 2;
                nextTapAt_ = now + 1.5;
                return false;
            }
            const std::string popup = host_.TopPopup();
            if (phase_ == 0) {
                startedAt_ = now;
                phase_ = 2;
                lastPopup_.clear();
                dismissTaps_ = 0;
            }
            if (popup.empty()) return true;
            if (popup != lastPopup_) {
                // Let it come in before tapping.
                lastPopup_ = popup;
                nextTapAt_ = now + 1.2;
                dismissTaps_ = 0;
            }
            if (now + kEpsilon >= startedAt_ + cmd.seconds) {
                Fail(cmd, "'" + popup + "' is still open after " + Seconds(cmd.seconds));
                return true;
            }
            if (now + kEpsilon < nextTapAt_) return false;
            // The shade only every other try: a popup that waits for its animation first.
            if (const auto at = host_.MoveOnPoint(dismissTaps_ % 2 == 1)) {
                tapAt_ = *at;
                Touch(TouchPhase::Began, tapAt_);
                phase_ = 3;
            } else {
                nextTapAt_ = now + 0.5;
            }
            ++dismissTaps_;
            return false;
        }
        case ScriptOp::RememberRecord: {
            std::string error;
            const auto value = host_.RecordField(cmd.text, error);
            char* end = nullptr;
            const double number = value ? std::strtod(value->c_str(), &end) : 0;
            if (!value || value->empty() || *end != '\0') {
                Fail(cmd, value ? cmd.text + " is not a number but " + *value : error);
                return true;
            }
            remembered_[cmd.text] = number;
            return true;
        }
        case ScriptOp::ExpectRecord: {
            std::string error;
            const auto value = host_.RecordField(cmd.text, error);
            if (!value) return Check(cmd, false, error);
            bool holds = false;
            std::string wanted = cmd.value;
            const auto kept = remembered_.find(cmd.text);
            const bool relative = kept != remembered_.end() && !cmd.value.empty() &&
                                  (cmd.value.front() == '+' || cmd.value.front() == '-');
            if (relative) {
                std::ostringstream text;
                text << kept->second + std::strtod(cmd.value.c_str(), nullptr);
                wanted = text.str();
            }
            if (relative && cmd.compare == "=") {
                char* end = nullptr;
                const double have = std::strtod(value->c_str(), &end);
                holds = !value->empty() && *end == '\0' && have == std::strtod(wanted.c_str(), nullptr);
            } else if (cmd.compare == "=") {
                // A text field may be written without its quotes.
                holds = *value == cmd.value || (value->size() >= 2 && value->front() == '"' &&
                                                value->substr(1, value->size() - 2) == cmd.value);
            } else {
                char* end = nullptr;
                const double have = std::strtod(value->c_str(), &end);
                const double want = std::strtod(wanted.c_str(), nullptr);
                const bool number = end && *end == '\0' && !value->empty();
                holds = number && (cmd.compare == ">="   ? have >= want
                                   : cmd.compare == "<=" ? have <= want
                                   : cmd.compare == ">"  ? have > want
                                                         : have < want);
            }
            return Check(cmd, holds,
                         "expected " + cmd.text + " " + cmd.compare + " " + wanted + ", the record holds " + *value);
        }
        case ScriptOp::Key: host_.Inject(KeyEvent{cmd.key, phase_ == 0, false}); return phase_++ == 1;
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
                         "no text on screen contains '" + cmd.text +
                             "' (shown: " + (shown.empty() ? "nothing" : shown) + ")");
        }
        case ScriptOp::Pause:
            host_.Inject(LifecycleEvent{LifecycleKind::FocusLost});
            host_.Inject(LifecycleEvent{LifecycleKind::Paused});
            return true;
        case ScriptOp::Resume:
            host_.Inject(LifecycleEvent{LifecycleKind::Resumed});
            host_.Inject(LifecycleEvent{LifecycleKind::FocusGained});
            return true;
        case ScriptOp::SetClock: host_.SetClock(cmd.clock); return true;
        case ScriptOp::AdvanceDays: host_.AdvanceClock(cmd.days); return true;
        case ScriptOp::Quit: state_ = State::Quit; return true;
    }
    return true;
}

ScriptRunner::State ScriptRunner::BeforeFrame() {
    while (state_ == State::Running) {
        if (next_ >= script_.commands.size()) {
            state_ = State::Finished;
            break;
        }
        const ScriptCommand& cmd = script_.commands[next_];
        const bool injects = cmd.op == ScriptOp::Tap || cmd.op == ScriptOp::Drag || cmd.op == ScriptOp::Key ||
                             cmd.op == ScriptOp::TraceWord || cmd.op == ScriptOp::TraceBonusWord ||
                             cmd.op == ScriptOp::TapButton || cmd.op == ScriptOp::Pause || cmd.op == ScriptOp::Resume;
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
