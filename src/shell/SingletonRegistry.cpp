#include "shell/Singleton.h"

#include <vector>

namespace plimsy {
namespace {

struct Entry {
    std::function<void()> reset, shutDown;
};

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::vector<Entry> Snapshot() {
    std::lock_guard lock(RegistryMutex());
    return Entries();
}

}  // namespace

void SingletonRegistry::Register(std::function<void()> reset, std::function<void()> shutDown) {
    std::lock_guard lock(RegistryMutex());
    Entries().push_back({std::move(reset), std::move(shutDown)});
}

void SingletonRegistry::ResetAll() {
    for (const Entry& e : Snapshot()) e.reset();
}

void SingletonRegistry::ShutDownAll() {
    for (const Entry& e : Snapshot()) e.shutDown();
}

}  // namespace plimsy
