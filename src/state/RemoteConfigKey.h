// One declared remote configuration value: its key as the server knows it and its built-in
// defaults. Which default is registered follows from readAs (RemoteConfigs::Defaults).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace plimsy {

// How every consumer reads the value: a whole number, a number that may have a fraction
// (consumers that need a count truncate it toward zero), on/off, or text.
enum class RemoteConfigReadAs { Integer, Real, OnOff, Text };

struct RemoteConfigKey {
    std::string_view key;
    int32_t defaultValue = 0;                       // numeric keys, and three on/off keys
    bool defaultBool = false;                       // the other on/off keys
    std::optional<std::string_view> defaultString;  // text keys that declare one
    std::span<const uint8_t> defaultList;           // declared by the service's model; never set
    RemoteConfigReadAs readAs = RemoteConfigReadAs::Integer;

    static constexpr RemoteConfigKey Integer(std::string_view key, int32_t defaultValue) {
        return Make(key, RemoteConfigReadAs::Integer, defaultValue, false);
    }
    static constexpr RemoteConfigKey Real(std::string_view key, int32_t defaultValue) {
        return Make(key, RemoteConfigReadAs::Real, defaultValue, false);
    }
    static constexpr RemoteConfigKey OnOff(std::string_view key, bool defaultBool) {
        return Make(key, RemoteConfigReadAs::OnOff, 0, defaultBool);
    }
    // An on/off key whose default is declared as a number (non-zero means on).
    static constexpr RemoteConfigKey OnOffByValue(std::string_view key, int32_t defaultValue) {
        return Make(key, RemoteConfigReadAs::OnOff, defaultValue, false);
    }
    static constexpr RemoteConfigKey Text(std::string_view key, std::optional<std::string_view> defaultString = {}) {
        RemoteConfigKey k = Make(key, RemoteConfigReadAs::Text, 0, false);
        k.defaultString = defaultString;
        return k;
    }

private:
    static constexpr RemoteConfigKey Make(std::string_view key, RemoteConfigReadAs readAs, int32_t value, bool flag) {
        RemoteConfigKey k;
        k.key = key;
        k.defaultValue = value;
        k.defaultBool = flag;
        k.readAs = readAs;
        return k;
    }
};

}  // namespace plimsy
