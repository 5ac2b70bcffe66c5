// Routines: C++20 coroutines resumed by the frame loop's coroutine step.
//
//   Task Blink(Image* img) {
//       co_await WaitForSeconds(1.5);          // scaled seconds
//       co_await Tween::Fade(*img, 0, 0.3f);    // until the tween ends (or is killed)
//       co_await WaitUntil([img] { return img->Alpha() == 0; });
//       co_await OtherRoutine();               // runs nested, continues when it ends
//   }
//   StartCoroutine(Blink(image));
//
// A Task owns its coroutine frame; it does nothing until started. A started routine belongs to
// its component: when the component is destroyed or its object deactivated, the frame is
// destroyed without being resumed again (locals are destructed, nothing after the wait runs).
// A wait never finishes in the frame it began; a predicate already true at the co_await
// continues at once. Lambdas that are coroutines must not capture: their captures die with the
// lambda object; pass what they need as parameters instead.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace plimsy {

class CoroutineScheduler;
class Tween;
class TweenSequence;
class Coroutine;
class SceneLoadOperation;

struct WaitForSeconds {
    double seconds;
};
struct WaitForSecondsRealtime {
    double seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

namespace detail {

struct Wait {
    enum class Kind { None, Frame, Scaled, Real, Until, Child };
    Kind kind = Kind::None;
    uint64_t sinceFrame = 0;
    double until = 0;
    std::function<bool()> predicate;
};

}  // namespace detail

class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        CoroutineScheduler* scheduler = nullptr;
        Handle continuation;  // the routine awaiting this one
        Handle child;         // the routine this one awaits
        detail::Wait wait;
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct WaitAwaiter {
            promise_type* promise;
            detail::Wait wait;
            bool ready;
            bool await_ready() const { return ready; }
            void await_suspend(Handle) { promise->wait = std::move(wait); }
            void await_resume() { promise->wait = {}; }
        };
        struct ChildAwaiter;

        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        WaitAwaiter await_transform(const Tween& tween);
        WaitAwaiter await_transform(const Coroutine& routine);
        WaitAwaiter await_transform(const SceneLoadOperation& load);
        ChildAwaiter await_transform(Task&& awaited);

    private:
        WaitAwaiter Until(std::function<bool()> predicate);
        WaitAwaiter Timed(detail::Wait::Kind kind, double seconds);
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

private:
    friend class CoroutineScheduler;
    explicit Task(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Task::promise_type::ChildAwaiter {
    Task child;
    promise_type* parent;
    bool await_ready() const { return !child.handle_ || child.handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parentHandle);
    void await_resume();
};

inline Task::promise_type::ChildAwaiter Task::promise_type::await_transform(Task&& awaited) {
    return ChildAwaiter{std::move(awaited), this};
}

namespace detail {
struct RoutineEntry;
}

// A started routine, as seen by whoever started it. Weak: it never keeps the routine alive.
class Coroutine {
public:
    Coroutine() = default;
    bool IsRunning() const;

private:
    friend class CoroutineScheduler;
    explicit Coroutine(std::weak_ptr<detail::RoutineEntry> e) : entry_(std::move(e)) {}
    std::weak_ptr<detail::RoutineEntry> entry_;
};

}  // namespace plimsy
