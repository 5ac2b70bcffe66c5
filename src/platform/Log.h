// Plain-text logging at three levels. Off unless switched on (the test environment and the
// authoring tools switch it on); a sink can be installed so tests and tools see the lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plimsy {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Replaces the sink (standard error by default); an empty sink restores the default.
    static void SetSink(Sink sink);
};

// Collects log lines for the life of the object; restores the previous state afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const;

private:
    std::vector<Line> lines_;
    bool wasEnabled_;
};

}  // namespace plimsy
