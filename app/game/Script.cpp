#include "Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace plimsy {
namespace {

struct OpName {
    const char* name;
    ScriptOp op;
};
constexpr OpName kOps[] = {
    {"wait", ScriptOp::Wait},
    {"tap", ScriptOp::Tap},
    {"drag", ScriptOp::Drag},
    {"key", ScriptOp::Key},
    {"screenshot", ScriptOp::Screenshot},
    {"expect-scene", ScriptOp::ExpectScene},
    {"expect-popup", ScriptOp::ExpectPopup},
    {"expect-no-popup", ScriptOp::ExpectNoPopup},
    {"expect-text", ScriptOp::ExpectText},
    {"expect-record", ScriptOp::ExpectRecord},
    {"trace-word", ScriptOp::TraceWord},
    {"trace-bonus-word", ScriptOp::TraceBonusWord},
    {"tap-button", ScriptOp::TapButton},
    {"dismiss-popups", ScriptOp::DismissPopups},
    {"remember-record", ScriptOp::RememberRecord},
    {"pause", ScriptOp::Pause},
    {"resume", ScriptOp::Resume},
    {"set-clock", ScriptOp::SetClock},
    {"advance-days", ScriptOp::AdvanceDays},
    {"quit", ScriptOp::Quit},
};

struct KeyName {
    const char* name;
    Key key;
};
constexpr KeyName kKeys[] = {
    {"escape", Key::Escape}, {"back", Key::Back},   {"f11", Key::F11},
    {"enter", Key::Enter},   {"space", Key::Space}, {"backspace", Key::Backspace},
    {"tab", Key::Tab},       {"left", Key::Left},   {"right", Key::Right},
    {"up", Key::Up},         {"down", Key::Down},
};

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) {
        if (w.front() == '#') break;  // the rest is a comment
        out.push_back(w);
    }
    return out;
}

bool ParseNumber(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::string Format(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Unquote(std::string s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

// Takes a trailing "within SECONDS" off a check's argument (never from quoted text); false when
// "within" ends the argument without a usable number.
bool SplitWithin(std::string& arg, double& seconds) {
    if (!arg.empty() && arg.back() == '"') return true;
    std::vector<std::string> w;
    std::istringstream in(arg);
    for (std::string word; in >> word;) w.push_back(word);
    if (!w.empty() && w.back() == "within") return false;
    if (w.size() < 2 || w[w.size() - 2] != "within") return true;
    double v = 0;
    if (!ParseNumber(w.back(), v) || v <= 0) return false;
    seconds = v;
    arg = Trim(arg.substr(0, arg.rfind("within")));
    return true;
}

}  // namespace

const char* ScriptOpName(ScriptOp op) {
    for (const OpName& o : kOps)
        if (o.op == op) return o.name;
    return "?";
}

Script ParseScript(std::istream& in, const std::string& file) {
    Script script{file, {}};
    int lineNo = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        const auto fail = [&](const std::string& why) {
            throw ScriptError(file + ":" + std::to_string(lineNo) + ": " + why);
        };
        const size_t space = line.find_first_of(" \t");
        const std::string name = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        ScriptCommand cmd;
        cmd.line = lineNo;
        bool known = false;
        for (const OpName& o : kOps)
            if (name == o.name) {
                cmd.op = o.op;
                known = true;
            }
        if (!known) fail("unknown command '" + name + "'");

        std::vector<double> numbers;
        auto numbersOf = [&]() {
            for (const std::string& w : Words(rest)) {
                double v = 0;
                if (!ParseNumber(w, v)) fail(std::string(ScriptOpName(cmd.op)) + ": '" + w + "' is not a number");
                numbers.push_back(v);
            }
        };
        auto point = [&](double x, double y) {
            if (x < 0 || x > kScriptDesignWidth || y < 0 || y > kScriptDesignHeight)
                fail(std::string(ScriptOpName(cmd.op)) + ": point (" + Format(x) + ", " + Format(y) +
                     ") is outside the 750 x 1334 design");
            cmd.points.push_back({static_cast<float>(x), static_cast<float>(y)});
        };
        switch (cmd.op) {
            case ScriptOp::Wait:
                numbersOf();
                if (numbers.size() != 1 || numbers[0] < 0) fail("wait: expected one number of seconds, at least 0");
                cmd.seconds = numbers[0];
                break;
            case ScriptOp::Tap:
                numbersOf();
                if (numbers.size() != 2) fail("tap: expected X Y");
                point(numbers[0], numbers[1]);
                break;
            case ScriptOp::Drag:
                numbersOf();
                if (numbers.size() < 4) fail("drag: expected at least two points X1 Y1 X2 Y2, then optional SECONDS");
                cmd.seconds = 0.5;
                if (numbers.size() % 2 == 1) {
                    cmd.seconds = numbers.back();
                    numbers.pop_back();
                    if (cmd.seconds <= 0) fail("drag: the duration must be more than 0 seconds");
                }
                for (size_t i = 0; i + 1 < numbers.size(); i += 2) point(numbers[i], numbers[i + 1]);
                break;
            case ScriptOp::Key: {
                const std::vector<std::string> w = Words(rest);
                if (w.size() != 1) fail("key: expected one key name");
                for (const KeyName& k : kKeys)
                    if (w[0] == k.name) cmd.key = k.key;
                if (cmd.key == Key::Unknown) fail("key: unknown key '" + w[0] + "'");
                break;
            }
            case ScriptOp::Screenshot:
                cmd.text = Unquote(rest);
                if (cmd.text.empty()) fail("screenshot: expected a file name");
                break;
            case ScriptOp::ExpectScene:
            case ScriptOp::ExpectPopup:
            case ScriptOp::ExpectText:
            case ScriptOp::TapButton:
            case ScriptOp::DismissPopups:
            case ScriptOp::ExpectNoPopup: {
                std::string arg = rest;
                if (!SplitWithin(arg, cmd.seconds))
                    fail(std::string(ScriptOpName(cmd.op)) + ": 'within' needs a number of seconds, more than 0");
                cmd.text = Unquote(arg);
                if (cmd.op == ScriptOp::ExpectNoPopup || cmd.op == ScriptOp::DismissPopups) {
                    if (!cmd.text.empty())
                        fail(std::string(ScriptOpName(cmd.op)) + ": takes no argument but 'within SECONDS'");
                    if (cmd.op == ScriptOp::DismissPopups && cmd.seconds == 0) cmd.seconds = 20;
                } else if (cmd.text.empty()) {
                    fail(std::string(ScriptOpName(cmd.op)) + ": expected an argument");
                } else if (cmd.op != ScriptOp::ExpectText && cmd.text.find_first_of(" \t") != std::string::npos) {
                    fail(std::string(ScriptOpName(cmd.op)) + ": expected one name, got '" + cmd.text + "'");
                }
                break;
            }
            case ScriptOp::ExpectRecord: {
                std::string arg = rest;
                if (!SplitWithin(arg, cmd.seconds))
                    fail("expect-record: 'within' needs a number of seconds, more than 0");
                const size_t gap = arg.find_first_of(" \t");
                if (gap == std::string::npos) fail("expect-record: expected FIELD VALUE");
                cmd.text = arg.substr(0, gap);
                cmd.value = Trim(arg.substr(gap));
                const size_t opEnd = cmd.value.find_first_of(" \t");
                const std::string first = cmd.value.substr(0, opEnd);
                if (first == "=" || first == ">=" || first == "<=" || first == ">" || first == "<") {
                    if (opEnd == std::string::npos) fail("expect-record: expected a value after " + first);
                    cmd.compare = first;
                    cmd.value = Trim(cmd.value.substr(opEnd));
                    double ignored = 0;
                    const bool plus = !cmd.value.empty() && cmd.value.front() == '+';
                    if (first != "=" && !ParseNumber(plus ? cmd.value.substr(1) : cmd.value, ignored))
                        fail("expect-record: " + first + " compares numbers, not '" + cmd.value + "'");
                }
                break;
            }
            case ScriptOp::TraceWord: {
                std::vector<std::string> w = Words(rest);
                if (w.empty() || w.size() > 2) fail("trace-word: expected N, next or rest, then optional SECONDS");
                double n = 0;
                const bool named = w[0] == "next" || w[0] == "rest";
                if (!named && (!ParseNumber(w[0], n) || n < 1 || n != std::floor(n) || n > 1000))
                    fail("trace-word: '" + w[0] + "' is neither a word number from 1 nor next or rest");
                cmd.word = w[0] == "next" ? kNextUnfoundWord : w[0] == "rest" ? kRemainingWords : static_cast<int>(n);
                if (w.size() == 2 && (!ParseNumber(w[1], cmd.seconds) || cmd.seconds <= 0))
                    fail("trace-word: the duration must be a number of seconds, more than 0");
                break;
            }
            case ScriptOp::RememberRecord: {
                const std::vector<std::string> w = Words(rest);
                if (w.size() != 1) fail("remember-record: expected one FIELD");
                cmd.text = w[0];
                break;
            }
            case ScriptOp::TraceBonusWord:
                numbersOf();
                if (numbers.size() > 1 || (numbers.size() == 1 && numbers[0] <= 0))
                    fail("trace-bonus-word: expected nothing or a duration of more than 0 seconds");
                if (!numbers.empty()) cmd.seconds = numbers[0];
                break;
            case ScriptOp::Pause:
            case ScriptOp::Resume:
            case ScriptOp::Quit:
                if (!Words(rest).empty()) fail(std::string(ScriptOpName(cmd.op)) + ": takes no argument");
                break;
            case ScriptOp::SetClock: {
                const std::vector<std::string> w = Words(rest);
                const auto at = w.size() == 1 && w[0].size() >= 16 ? DateTime::ParseIsoDateTime(w[0]) : std::nullopt;
                if (!at) fail("set-clock: expected a local date-time YYYY-MM-DDTHH:MM[:SS]");
                cmd.clock = *at;
                break;
            }
            case ScriptOp::AdvanceDays:
                numbersOf();
                if (numbers.size() != 1 || numbers[0] == 0) fail("advance-days: expected one number of days, not 0");
                cmd.days = numbers[0];
                break;
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

Script LoadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScriptError(path + ": cannot read the script");
    return ParseScript(in, path);
}

}  // namespace plimsy
