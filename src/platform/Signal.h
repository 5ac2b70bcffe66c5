// Multicast callbacks: the events components subscribe to when their screen object starts.
// Listeners may connect or disconnect (themselves included) while the signal is being raised;
// a listener added during a raise first hears the next one. A ScopedConnection held by a
// component disconnects when the component goes away, so a destroyed listener is never called.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plimsy {

namespace detail {
struct SignalCore {
    virtual ~SignalCore() = default;
    virtual void Disconnect(uint64_t id) = 0;
};
}  // namespace detail

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SignalCore> core, uint64_t id) : core_(std::move(core)), id_(id) {}
    void Disconnect() {
        if (auto core = core_.lock()) core->Disconnect(id_);
        core_.reset();
    }
    bool Connected() const { return !core_.expired(); }

private:
    std::weak_ptr<detail::SignalCore> core_;
    uint64_t id_ = 0;
};

class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: implicit by design
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.Disconnect();
            c_ = std::exchange(o.c_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.Disconnect(); }
    void Disconnect() { c_.Disconnect(); }

private:
    Connection c_;
};

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() : core_(std::make_shared<Core>()) {}
    // A moved-from signal is empty and usable; the listeners move with the value.
    Signal(Signal&& o) : core_(std::exchange(o.core_, std::make_shared<Core>())) {}
    Signal& operator=(Signal&& o) {
        if (this != &o) core_ = std::exchange(o.core_, std::make_shared<Core>());
        return *this;
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection Connect(Listener fn) {
        const uint64_t id = ++core_->nextId;
        core_->slots.push_back({id, std::move(fn)});
        return Connection(core_, id);
    }
    // Listeners are called in the order they connected.
    void Invoke(Args... args) {
        std::shared_ptr<Core> keep = core_;  // a listener may destroy the signal's owner
        ++keep->depth;
        const size_t count = keep->slots.size();
        for (size_t i = 0; i < count && i < keep->slots.size(); ++i) {
            if (keep->slots[i].fn) {
                auto fn = keep->slots[i].fn;  // the slot may be cleared while running
                fn(args...);
            }
        }
        if (--keep->depth == 0) keep->Compact();
    }
    void operator()(Args... args) { Invoke(args...); }
    void Clear() {
        for (auto& s : core_->slots) s.fn = nullptr;
        if (core_->depth == 0) core_->Compact();
    }
    size_t ListenerCount() const {
        return static_cast<size_t>(std::count_if(core_->slots.begin(), core_->slots.end(),
                                                 [](const Slot& s) { return static_cast<bool>(s.fn); }));
    }

private:
    struct Slot {
        uint64_t id;
        Listener fn;
    };
    struct Core : detail::SignalCore {
        std::vector<Slot> slots;
        uint64_t nextId = 0;
        int depth = 0;
        void Disconnect(uint64_t id) override {
            for (auto& s : slots)
                if (s.id == id) s.fn = nullptr;
            if (depth == 0) Compact();
        }
        void Compact() {
            slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.fn; }), slots.end());
        }
    };
    std::shared_ptr<Core> core_;
};

}  // namespace plimsy
