// The device key-value store as one small file in the persistent data folder, written the same
// way as the record files: CBOR in the checked envelope, replaced atomically. Every change is
// written at once (autoSave) so a setting survives the app being killed; a file that cannot be
// read is kept aside as "<file>.unreadable-<UTC time>" and the store starts empty, so every
// key reads as its absent default.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platform/KeyValueStore.h"

namespace plimsy {

class FileKeyValueStore final : public IKeyValueStore {
public:
    static constexpr const char* kFileName = "devicekeys.dat";

    // Loads <folder>/devicekeys.dat. With autoSave off, changes wait for Save().
    explicit FileKeyValueStore(std::filesystem::path folder, bool autoSave = true);

    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    std::optional<std::string> Save() override;

    const std::filesystem::path& Path() const { return path_; }
    // Where an unreadable file found at construction was kept.
    const std::optional<std::filesystem::path>& KeptAside() const { return keptAside_; }

private:
    using Value = std::variant<int, std::string>;
    void Load();
    void Changed();
    std::optional<std::string> SaveLocked();

    std::filesystem::path path_;
    bool autoSave_;
    mutable std::mutex mutex_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    std::optional<std::filesystem::path> keptAside_;
};

}  // namespace plimsy
