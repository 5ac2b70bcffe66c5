// The base of everything the runtime owns and hands out by pointer (objects, components), and
// Handle<T>, the weak handle that tells when its target is gone. Raw pointers to runtime objects
// are fine within a frame; anything kept across frames (a popup a manager remembers, a press
// target, a tween's target) is held as a Handle and checked before use.
#pragma once

#include <memory>
#include <type_traits>

namespace plimsy {

class RuntimeObject {
public:
    RuntimeObject() : alive_(std::make_shared<bool>(true)) {}
    virtual ~RuntimeObject() { *alive_ = false; }
    RuntimeObject(const RuntimeObject&) = delete;
    RuntimeObject& operator=(const RuntimeObject&) = delete;

    // Shared with every handle; false once the object's memory is gone.
    const std::shared_ptr<bool>& LifeToken() const { return alive_; }

private:
    std::shared_ptr<bool> alive_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target)  // NOLINT: implicit, a handle stands in for the pointer
        : alive_(target ? static_cast<const RuntimeObject*>(target)->LifeToken() : nullptr), ptr_(target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}  // NOLINT

    // nullptr once the target has been destroyed.
    T* Get() const { return alive_ && *alive_ ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True when the handle once pointed at something that is now gone.
    bool Expired() const { return alive_ && !*alive_; }
    void Reset() {
        alive_.reset();
        ptr_ = nullptr;
    }
    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }

private:
    std::shared_ptr<bool> alive_;
    T* ptr_ = nullptr;
};

}  // namespace plimsy
