#include "KeyValueStore.h"

#include <map>
#include <mutex>
#include <variant>

#include "Session.h"

namespace plimsy {
namespace {

class MemoryStore final : public IKeyValueStore {
public:
    bool HasKey(std::string_view key) const override { return values_.count(std::string(key)) > 0; }
    int GetInt(std::string_view key, int defaultValue) const override {
        auto it = values_.find(std::string(key));
        if (it == values_.end()) return defaultValue;
        if (auto* v = std::get_if<int>(&it->second)) return *v;
        return defaultValue;
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        auto it = values_.find(std::string(key));
        if (it == values_.end()) return std::string(defaultValue);
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
        return std::string(defaultValue);
    }
    void SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    void SetString(std::string_view key, std::string_view value) override {
        values_[std::string(key)] = std::string(value);
    }
    void DeleteKey(std::string_view key) override { values_.erase(std::string(key)); }
    std::optional<std::string> Save() override { return std::nullopt; }

private:
    std::map<std::string, std::variant<int, std::string>> values_;
};

// Until a device store is installed, keys live in memory for the session.
struct DeviceStoreSlot {
    std::mutex mutex;
    std::shared_ptr<IKeyValueStore> store = std::make_shared<MemoryStore>();
};

DeviceStoreSlot& Slot() { return GameSession::Current().Get<DeviceStoreSlot>(); }

}  // namespace

IKeyValueStore& DeviceKeys::Get() {
    DeviceStoreSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    return *slot.store;
}

std::shared_ptr<IKeyValueStore> DeviceKeys::Install(std::shared_ptr<IKeyValueStore> store) {
    DeviceStoreSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    if (!store) store = std::make_shared<MemoryStore>();
    std::swap(slot.store, store);
    return store;
}

}  // namespace plimsy
