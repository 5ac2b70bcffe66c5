#include "platform/Session.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace plimsy {
namespace {

std::atomic<GameSession*> g_current{nullptr};

}  // namespace

GameSession::GameSession() : previous_(g_current.exchange(this)) {}

GameSession::~GameSession() {
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
    }
    // Hooks may still use any slot; they run latest first, like the slots' teardown.
    for (auto it = shutdownHooks_.rbegin(); it != shutdownHooks_.rend(); ++it) (*it)();
    shutdownHooks_.clear();
    // A slot's destructor may look another slot up, so each is taken out of the table only
    // when its turn comes, in the reverse of creation.
    while (true) {
        std::shared_ptr<void> victim;
        {
            std::lock_guard lock(mutex_);
            if (order_.empty()) break;
            std::type_index key = order_.back();
            order_.pop_back();
            auto found = slots_.find(key);
            if (found != slots_.end()) {
                victim = std::move(found->second);
                slots_.erase(found);
            }
        }
        victim.reset();
    }
    GameSession* expected = this;
    if (!g_current.compare_exchange_strong(expected, previous_)) {
        // Sessions nest like scopes; anything else would leave a dangling current session.
        std::fputs("GameSession destroyed out of order\n", stderr);
        std::abort();
    }
}

GameSession& GameSession::Current() {
    if (GameSession* s = g_current.load()) return *s;
    // The process's own session for programs that never declare one; it lives until exit
    // and is never destroyed, so late static destructors can still reach it.
    static GameSession* process = new GameSession();
    return *process;
}

void GameSession::OnShutdown(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    shutdownHooks_.push_back(std::move(hook));
}

void GameSession::Insert(std::type_index key, std::shared_ptr<void> value) {
    slots_.emplace(key, std::move(value));
    order_.push_back(key);
}

std::shared_ptr<void> GameSession::Replace(std::type_index key, std::shared_ptr<void> value) {
    std::shared_ptr<void> old;
    auto it = slots_.find(key);
    if (it != slots_.end()) {
        old = std::move(it->second);
        slots_.erase(it);
        std::erase(order_, key);
    }
    if (value) Insert(key, std::move(value));
    return old;
}

}  // namespace plimsy
