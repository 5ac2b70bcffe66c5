#include "server/JsonLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/Utf8.h"

namespace plimsy::cloud {
namespace {

struct LogState {
    std::atomic<int> level{static_cast<int>(JsonLog::Level::Info)};
    std::mutex mutex;
    JsonLog::Sink sink;
};

LogState& State() {
    static LogState state;
    return state;
}

// Log lines stay valid JSON whatever bytes a client sent: broken UTF-8 becomes U+FFFD.
void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = utf8::SequenceLength(text, i);
            if (length == 0) {
                out += "\\ufffd";
            } else {
                out.append(text.substr(i, length));
                i += length - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 15]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

const char* LevelName(JsonLog::Level level) {
    switch (level) {
        case JsonLog::Level::Debug: return "debug";
        case JsonLog::Level::Info: return "info";
        case JsonLog::Level::Warning: return "warning";
        case JsonLog::Level::Error: return "error";
    }
    return "info";
}

std::string Timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return buffer;
}

}  // namespace

void JsonLog::SetLevel(Level level) { State().level = static_cast<int>(level); }

bool JsonLog::Enabled(Level level) { return static_cast<int>(level) >= State().level.load(); }

void JsonLog::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

bool JsonLog::ParseLevel(std::string_view name, Level& level) {
    for (Level l : {Level::Debug, Level::Info, Level::Warning, Level::Error}) {
        if (name == LevelName(l)) {
            level = l;
            return true;
        }
    }
    return false;
}

JsonLog::Entry::Entry(Level level, std::string_view event, bool always) : enabled_(always || Enabled(level)) {
    if (!enabled_) return;
    line_ = "{\"ts\":\"" + Timestamp() + "\",\"level\":\"" + LevelName(level) + "\",\"event\":";
    AppendEscaped(line_, event);
}

JsonLog::Entry::~Entry() {
    if (!enabled_) return;
    line_ += "}\n";
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(std::string_view(line_).substr(0, line_.size() - 1));
        return;
    }
    std::fwrite(line_.data(), 1, line_.size(), stderr);
    std::fflush(stderr);
}

void JsonLog::Entry::Key(std::string_view key) {
    line_.push_back(',');
    AppendEscaped(line_, key);
    line_.push_back(':');
}

JsonLog::Entry& JsonLog::Entry::Add(std::string_view key, std::string_view value) {
    if (!enabled_) return *this;
    Key(key);
    AppendEscaped(line_, value);
    return *this;
}

JsonLog::Entry& JsonLog::Entry::Add(std::string_view key, int64_t value) {
    if (!enabled_) return *this;
    Key(key);
    line_ += std::to_string(value);
    return *this;
}

JsonLog::Entry& JsonLog::Entry::Add(std::string_view key, double value) {
    if (!enabled_) return *this;
    Key(key);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    line_ += buffer;
    return *this;
}

}  // namespace plimsy::cloud
