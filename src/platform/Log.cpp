#include "Log.h"

#include <cstdio>
#include <mutex>

namespace plimsy {
namespace {

struct LogState {
    std::mutex mutex;
    bool enabled = false;
    Log::Sink sink;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.enabled) return;
    if (s.sink) {
        s.sink(level, text);
        return;
    }
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::SetEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().enabled = enabled;
}

bool Log::Enabled() {
    std::lock_guard lock(State().mutex);
    return State().enabled;
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    State().sink = std::move(sink);
}

LogCapture::LogCapture() : wasEnabled_(Log::Enabled()) {
    Log::SetSink([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
    Log::SetEnabled(true);
}

LogCapture::~LogCapture() {
    Log::SetSink({});
    Log::SetEnabled(wasEnabled_);
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& line : lines_)
        if (line.level == level && line.text == text) return true;
    return false;
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& line : lines_)
        if (line.text == text) return true;
    return false;
}

}  // namespace plimsy
