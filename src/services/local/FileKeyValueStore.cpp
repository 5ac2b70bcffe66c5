#include "FileKeyValueStore.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "state/AtomicFile.h"
#include "state/DeviceFileEnvelope.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace plimsy {
namespace {

using nlohmann::json;

constexpr const char* kTypeKey = "$type";
constexpr const char* kTypeName = "DeviceKeys";

std::optional<int> AsInt(const json& v) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace

FileKeyValueStore::FileKeyValueStore(std::filesystem::path folder, bool autoSave)
    : path_(std::move(folder) / kFileName), autoSave_(autoSave) {
    Load();
}

void FileKeyValueStore::Load() {
    auto read = AtomicFile::Read(path_);
    if (read.status == AtomicFile::ReadStatus::Missing) return;
    std::string problem = read.error;
    if (read.status == AtomicFile::ReadStatus::Ok) {
        try {
            const auto payload = DeviceFileEnvelope::Unwrap(read.bytes);
            json content;
            try {
                content = ParseCbor(payload);
            } catch (const JsonError& e) {
                throw DataError(std::string("content is not valid CBOR: ") + e.what());
            }
            if (!content.is_object() || content.value(kTypeKey, std::string()) != kTypeName ||
                !content.contains("values") || !content["values"].is_object())
                throw DataError("not a device key file");
            for (const auto& [key, value] : content["values"].items()) {
                // Entries of a kind this build does not know are skipped, not fatal.
                if (value.is_string()) values_.emplace(key, value.get<std::string>());
                else if (auto number = AsInt(value)) values_.emplace(key, *number);
            }
            return;
        } catch (const DataError& e) {
            problem = e.what();
        } catch (const json::exception& e) {
            problem = std::string("content is not valid CBOR: ") + e.what();
        }
    }
    values_.clear();
    if (read.notAFile) {
        Log::Error("Could not read " + path_.filename().string() + " (" + problem +
                   "); left it where it is, unused; device settings start from their defaults");
        return;
    }
    std::string moveError;
    keptAside_ = AtomicFile::MoveAside(path_, &moveError);
    Log::Error("Could not read " + path_.filename().string() + " (" + problem + "); " +
               (keptAside_ ? "kept it as " + keptAside_->filename().string() : moveError) +
               "; device settings start from their defaults");
}

bool FileKeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

int FileKeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

std::string FileKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

void FileKeyValueStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(value)) return;
    values_.insert_or_assign(std::string(key), value);
    Changed();
}

void FileKeyValueStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end() && it->second == Value(std::string(value))) return;
    values_.insert_or_assign(std::string(key), std::string(value));
    Changed();
}

void FileKeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    Changed();
}

std::optional<std::string> FileKeyValueStore::Save() {
    std::lock_guard lock(mutex_);
    return SaveLocked();
}

void FileKeyValueStore::Changed() {
    dirty_ = true;
    if (autoSave_) SaveLocked();
}

std::optional<std::string> FileKeyValueStore::SaveLocked() {
    if (!dirty_) return std::nullopt;
    json values = json::object();
    for (const auto& [key, value] : values_) std::visit([&, &k = key](const auto& v) { values[k] = v; }, value);
    const json content = {{kTypeKey, kTypeName}, {"values", std::move(values)}};
    const auto bytes = DeviceFileEnvelope::Wrap(json::to_cbor(content));
    auto error = AtomicFile::Write(path_, bytes);
    if (error) {
        // The values stay in memory and dirty; the next change or Save tries again.
        Log::Error("Could not save " + path_.filename().string() + ": " + *error);
        return error;
    }
    dirty_ = false;
    return std::nullopt;
}

}  // namespace plimsy
