// The device key-value store: small flags and settings that belong to neither player record.
// Game code reaches the session's store through DeviceKeys::Get(); the backend (a small
// file in the user folder, or memory in tests) is installed at start.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plimsy {

class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // Writes pending changes; returns an error text on failure (the values stay in memory).
    virtual std::optional<std::string> Save() = 0;
};

class DeviceKeys {
public:
    // The installed store; an in-memory store until one is installed.
    static IKeyValueStore& Get();
    static std::shared_ptr<IKeyValueStore> Install(std::shared_ptr<IKeyValueStore> store);
};

}  // namespace plimsy
