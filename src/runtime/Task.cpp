#include "runtime/Task.h"

#include "runtime/CoroutineScheduler.h"
#include "runtime/SceneManager.h"
#include "runtime/Tween.h"

namespace plimsy {

using Promise = Task::promise_type;

Promise::WaitAwaiter Promise::Timed(detail::Wait::Kind kind, double seconds) {
    detail::Wait w;
    w.kind = kind;
    w.sinceFrame = scheduler->Frame();
    w.until = (kind == detail::Wait::Kind::Real ? scheduler->RealNow() : scheduler->Now()) + seconds;
    return {this, std::move(w), false};
}

Promise::WaitAwaiter Promise::Until(std::function<bool()> predicate) {
    if (!predicate || predicate()) return {this, {}, true};
    detail::Wait w;
    w.kind = detail::Wait::Kind::Until;
    w.sinceFrame = scheduler->Frame();
    w.predicate = std::move(predicate);
    return {this, std::move(w), false};
}

Promise::WaitAwaiter Promise::await_transform(WaitForSeconds w) { return Timed(detail::Wait::Kind::Scaled, w.seconds); }

Promise::WaitAwaiter Promise::await_transform(WaitForSecondsRealtime w) {
    return Timed(detail::Wait::Kind::Real, w.seconds);
}

Promise::WaitAwaiter Promise::await_transform(NextFrame) {
    detail::Wait w;
    w.kind = detail::Wait::Kind::Frame;
    w.sinceFrame = scheduler->Frame();
    return {this, std::move(w), false};
}

Promise::WaitAwaiter Promise::await_transform(WaitUntil w) { return Until(std::move(w.predicate)); }

Promise::WaitAwaiter Promise::await_transform(WaitWhile w) {
    if (!w.predicate) return {this, {}, true};
    return Until([p = std::move(w.predicate)] { return !p(); });
}

Promise::WaitAwaiter Promise::await_transform(const Tween& tween) {
    return Until([tween] { return !tween.IsActive(); });
}

Promise::WaitAwaiter Promise::await_transform(const Coroutine& routine) {
    return Until([routine] { return !routine.IsRunning(); });
}

Promise::WaitAwaiter Promise::await_transform(const SceneLoadOperation& load) {
    return Until([load] { return !load.Valid() || load.IsDone(); });
}

std::coroutine_handle<> Promise::ChildAwaiter::await_suspend(Handle parentHandle) {
    promise_type& c = child.handle_.promise();
    c.scheduler = parent->scheduler;
    c.continuation = parentHandle;
    parent->child = child.handle_;
    parent->wait = {};
    parent->wait.kind = detail::Wait::Kind::Child;
    return child.handle_;  // the nested routine starts at once
}

void Promise::ChildAwaiter::await_resume() {
    parent->child = {};
    parent->wait = {};
    if (child.handle_ && child.handle_.promise().error) std::rethrow_exception(child.handle_.promise().error);
}

}  // namespace plimsy
