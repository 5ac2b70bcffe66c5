// Structured log lines (one JSON object per line) for operators and log collectors. Callers
// name each field; nothing adds request bodies or headers on its own, which is how tokens and
// secrets stay out of the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plimsy::cloud {

class JsonLog {
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };
    using Sink = std::function<void(std::string_view line)>;

    static void SetLevel(Level level);
    static bool Enabled(Level level);
    // Replaces the sink (standard error by default); an empty sink restores the default.
    static void SetSink(Sink sink);
    static bool ParseLevel(std::string_view name, Level& level);

    // One line, written when the entry goes out of scope (and only if its level is enabled, or
    // `always`: for the few lines an operator needs whatever the level, such as the address).
    class Entry {
    public:
        Entry(Level level, std::string_view event, bool always = false);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        Entry& Add(std::string_view key, std::string_view value);
        Entry& Add(std::string_view key, const char* value) { return Add(key, std::string_view(value)); }
        Entry& Add(std::string_view key, int64_t value);
        Entry& Add(std::string_view key, int value) { return Add(key, static_cast<int64_t>(value)); }
        Entry& Add(std::string_view key, double value);

    private:
        void Key(std::string_view key);
        bool enabled_;
        std::string line_;
    };
};

}  // namespace plimsy::cloud
