// The game session: the one owner of every process-wide service, setting and loaded data set.
//
// A game's composition root creates one session first and destroys it last; services are put
// into it in the start-up order written there, and torn down in the reverse order. The Parts'
// `X::Instance()` entry points stay, as one-line forwards to a slot of the current session, so
// code reads as before while nothing lives in a function-level static any more.
//
// Tests declare one ScopedSession: every slot starts empty (or at its default), a fake service
// is installed into it with Put, and the previous session is current again when the scope ends.
// There is nothing to reset by hand.
//
//   struct ShopSlot { std::unique_ptr<ShopServices> services; };
//   ShopServices* ShopServices::Instance() { return GameSession::Current().Get<ShopSlot>().services.get(); }
//
//   TEST(Shop, Buys) {
//       ScopedSession session;
//       session->Put<IKeyValueStore>(std::make_shared<MemoryStore>());
//       ...
//   }
//
// Slots are keyed by type. Get creates a default-constructed slot on first use (lazy slots are
// fine for plain state; services with dependencies are put explicitly by the composition root).
// The slot table is guarded by one lock, so the cloud worker may look a service up, but the
// objects themselves are used on the main thread only.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plimsy {

class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The innermost session alive. Before any is declared, a process-wide one created on first
    // use (command-line tools and benchmarks never need to declare one).
    static GameSession& Current();

    // The slot of type T, created with its default constructor on first use.
    template <class T>
    T& Get() {
        std::lock_guard lock(mutex_);
        auto it = slots_.find(std::type_index(typeid(T)));
        if (it != slots_.end()) return *static_cast<T*>(it->second.get());
        auto made = std::make_shared<T>();
        T& ref = *made;
        Insert(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(made)));
        return ref;
    }

    // The slot of type T, or null when nothing was put or created there.
    template <class T>
    T* Find() {
        std::lock_guard lock(mutex_);
        auto it = slots_.find(std::type_index(typeid(T)));
        return it == slots_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Puts an instance into the slot of type T (replacing what was there, which is destroyed
    // outside the lock) and returns it. The session shares ownership.
    template <class T>
    T& Put(std::shared_ptr<T> instance) {
        T& ref = *instance;
        std::shared_ptr<void> old;
        {
            std::lock_guard lock(mutex_);
            old = Replace(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(instance)));
        }
        return ref;
    }

    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        return Put<T>(std::make_shared<T>(std::forward<Args>(args)...));
    }

    // Empties the slot of type T (its instance is destroyed unless someone else shares it).
    template <class T>
    void Remove() {
        std::shared_ptr<void> old;
        {
            std::lock_guard lock(mutex_);
            old = Replace(std::type_index(typeid(T)), nullptr);
        }
    }

    // Runs at the start of teardown, before any slot is destroyed, latest registered first:
    // services that must say goodbye to others (a last save, a worker to join) do it here.
    void OnShutdown(std::function<void()> hook);

    // True while the session is being torn down; late callers must not create new slots then.
    bool ShuttingDown() const { return shuttingDown_; }

private:
    void Insert(std::type_index key, std::shared_ptr<void> value);
    std::shared_ptr<void> Replace(std::type_index key, std::shared_ptr<void> value);

    mutable std::recursive_mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
    // Creation order, so teardown runs in reverse.
    std::vector<std::type_index> order_;
    std::vector<std::function<void()>> shutdownHooks_;
    bool shuttingDown_ = false;
    GameSession* previous_ = nullptr;
};

// A backend installed behind interface I: the cloud worker may look it up while the main
// thread swaps it, so the slot guards its pointer.
template <class I>
class InstalledService {
public:
    std::shared_ptr<I> Get() const {
        std::lock_guard lock(mutex_);
        return service_;
    }
    // Returns the previous backend.
    std::shared_ptr<I> Exchange(std::shared_ptr<I> next) {
        std::lock_guard lock(mutex_);
        std::swap(service_, next);
        return next;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<I> service_;
};

// The backend of interface I installed in the current session, or null.
template <class I>
std::shared_ptr<I> InstalledIn(GameSession& session = GameSession::Current()) {
    return session.Get<InstalledService<I>>().Get();
}

// A fresh session for one scope (a test, a tool run, a game), current until the scope ends;
// the session that was current before is current again afterwards.
class ScopedSession {
public:
    ScopedSession() = default;
    GameSession& operator*() { return session_; }
    GameSession* operator->() { return &session_; }

private:
    GameSession session_;
};

}  // namespace plimsy
