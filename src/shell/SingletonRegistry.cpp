#include "shell/Singleton.h"

#include <vector>

namespace plimsy {
namespace {

struct SingletonTypes {
    std::mutex mutex;
    std::vector<std::function<void()>> shutDowns;
};

std::vector<std::function<void()>> Snapshot() {
    SingletonTypes& types = GameSession::Current().Get<SingletonTypes>();
    std::lock_guard lock(types.mutex);
    return types.shutDowns;
}

}  // namespace

void SingletonRegistry::Register(std::function<void()> shutDown) {
    SingletonTypes& types = GameSession::Current().Get<SingletonTypes>();
    std::lock_guard lock(types.mutex);
    types.shutDowns.push_back(std::move(shutDown));
}

void SingletonRegistry::ShutDownAll() {
    for (const auto& shutDown : Snapshot()) shutDown();
}

}  // namespace plimsy
