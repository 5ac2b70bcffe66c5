// The remote configuration service: operator-tuned values with built-in defaults. Game code
// declares its keys in state/RemoteConfigs.h and reads them through there; a backend (the local
// in-memory one in services/local, or the cloud client) implements IRemoteConfig.
//
// Every value travels as text, as the service stores it; the typed reads below parse it the
// same way in every backend:
//   AsString  the text itself ("" when neither a default nor a fetched value exists).
//   AsDouble  the text, trimmed of ASCII blanks, as a decimal number ("2.5", "-3", "1e2", a
//             leading "+" allowed); anything else, and infinities or NaN, reads as 0.
//   AsLong    an integer text as that integer; a real text truncated toward zero ("6.9" -> 6,
//             "-6.9" -> -6); anything else, or a value outside the 64-bit range, reads as 0.
//   AsBool    "1", "true", "t", "yes", "y", "on" (case ignored) are on; "0", "false", "f",
//             "no", "n", "off" and "" are off; any other number is on when it is not zero
//             ("2" on, "0.0" off); any other text is off.
// Registered defaults are turned into text the same way: integers in decimal, reals in their
// shortest exact form, on/off as "true"/"false".
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace plimsy {

// Where an active value came from: no default and nothing fetched, a registered default, or
// the server.
enum class RemoteConfigSource { Static, Default, Remote };

class RemoteConfigValue {
public:
    RemoteConfigValue() = default;
    RemoteConfigValue(std::string text, RemoteConfigSource source) : text_(std::move(text)), source_(source) {}

    const std::string& AsString() const { return text_; }
    RemoteConfigSource Source() const { return source_; }

    double AsDouble() const {
        double value = 0;
        return ParseReal(Trimmed(), value) ? value : 0.0;
    }

    int64_t AsLong() const {
        const std::string_view t = Trimmed();
        int64_t whole = 0;
        if (ParseWhole(t, whole)) return whole;
        double real = 0;
        if (!ParseReal(t, real)) return 0;
        const double truncated = std::trunc(real);
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (truncated >= 9223372036854775808.0 || truncated < -9223372036854775808.0) return 0;
        return static_cast<int64_t>(truncated);
    }

    bool AsBool() const {
        std::string lower(Trimmed());
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (std::string_view on : {"1", "true", "t", "yes", "y", "on"})
            if (lower == on) return true;
        for (std::string_view off : {"0", "false", "f", "no", "n", "off", ""})
            if (lower == off) return false;
        double real = 0;
        return ParseReal(lower, real) && real != 0.0;
    }

private:
    std::string_view Trimmed() const {
        std::string_view t = text_;
        while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r'))
            t.remove_prefix(1);
        while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r'))
            t.remove_suffix(1);
        return t;
    }
    static std::string_view WithoutPlus(std::string_view t) {
        if (t.size() > 1 && t.front() == '+' && t[1] != '-' && t[1] != '+') t.remove_prefix(1);
        return t;
    }
    static bool ParseWhole(std::string_view t, int64_t& out) {
        t = WithoutPlus(t);
        if (t.empty()) return false;
        auto res = std::from_chars(t.data(), t.data() + t.size(), out);
        return res.ec == std::errc() && res.ptr == t.data() + t.size();
    }
    static bool ParseReal(std::string_view t, double& out) {
        t = WithoutPlus(t);
        if (t.empty()) return false;
        auto res = std::from_chars(t.data(), t.data() + t.size(), out, std::chars_format::general);
        return res.ec == std::errc() && res.ptr == t.data() + t.size() && std::isfinite(out);
    }

    std::string text_;
    RemoteConfigSource source_ = RemoteConfigSource::Static;
};

// A default as registered: whole number, real, on/off or text.
using RemoteConfigDefault = std::variant<int64_t, double, bool, std::string>;
using RemoteConfigDefaults = std::map<std::string, RemoteConfigDefault, std::less<>>;

inline std::string RemoteConfigDefaultText(const RemoteConfigDefault& value) {
    struct Visitor {
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            char buf[32];
            auto res = std::to_chars(buf, buf + sizeof buf, v);
            return std::string(buf, res.ptr);
        }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

class IRemoteConfig {
public:
    using FetchCallback = std::function<void(bool succeeded)>;

    virtual ~IRemoteConfig() = default;
    // Replaces the registered defaults; they answer every key the server has not set.
    virtual void SetDefaults(const RemoteConfigDefaults& defaults) = 0;
    // Asks the server for its values unless values fetched less than cacheLifetime ago are
    // kept. The fetched values are not used until Activate. onComplete runs on the main
    // thread, also on failure or cancellation.
    virtual void Fetch(std::chrono::seconds cacheLifetime, FetchCallback onComplete) = 0;
    // Makes the last fetched values the active ones; true when that changed anything.
    virtual bool Activate() = 0;
    // The active value: fetched and activated, else the registered default, else empty.
    virtual RemoteConfigValue GetValue(std::string_view key) const = 0;
};

}  // namespace plimsy
