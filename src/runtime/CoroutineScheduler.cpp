#include "runtime/CoroutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/CrashReporter.h"
#include "platform/Log.h"
#include "runtime/GameObject.h"

namespace plimsy {

namespace detail {
struct RoutineEntry {
    Task task;
    Component* owner = nullptr;
    Handle<Component> ownerHandle;
    bool dead = false;
    bool running = false;
};
}  // namespace detail

bool Coroutine::IsRunning() const {
    auto e = entry_.lock();
    return e && !e->dead;
}

CoroutineScheduler::~CoroutineScheduler() { StopAll(); }

Coroutine CoroutineScheduler::Start(Task routine, Component* owner) {
    if (!routine.Valid() || routine.Done()) return {};
    auto entry = std::make_shared<detail::RoutineEntry>();
    entry->task = std::move(routine);
    entry->owner = owner;
    entry->ownerHandle = owner;
    entry->task.handle_.promise().scheduler = this;
    entries_.push_back(entry);
    Resume(*entry);
    return Coroutine(entry);
}

void CoroutineScheduler::Kill(detail::RoutineEntry& e) {
    e.dead = true;
    if (!e.running) e.task = Task();  // destroys the frame now, without resuming it
}

void CoroutineScheduler::Stop(const Coroutine& routine) {
    if (auto e = routine.entry_.lock()) Kill(*e);
}

void CoroutineScheduler::StopAllOf(const Component* owner) {
    if (!owner) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto e = entries_[i];
        if (!e->dead && e->owner == owner) Kill(*e);
    }
}

void CoroutineScheduler::StopAll() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        auto e = entries_[i];
        if (!e->dead) Kill(*e);
    }
    if (!ticking_) std::erase_if(entries_, [](const auto& e) { return e->dead && !e->running; });
}

size_t CoroutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

bool CoroutineScheduler::Ready(const detail::Wait& w) const {
    if (w.sinceFrame >= Frame()) return false;  // never in the frame the wait began
    switch (w.kind) {
        case detail::Wait::Kind::Scaled: return Now() >= w.until - kTimeEpsilon;
        case detail::Wait::Kind::Real: return RealNow() >= w.until - kTimeEpsilon;
        case detail::Wait::Kind::Until: return !w.predicate || w.predicate();
        default: return true;
    }
}

void CoroutineScheduler::Resume(detail::RoutineEntry& e) {
    Task::Handle leaf = e.task.handle_;
    while (leaf.promise().child) leaf = leaf.promise().child;
    e.running = true;
    leaf.resume();
    e.running = false;
    Task::Handle root = e.task.handle_;
    if (root && root.done()) {
        if (auto error = root.promise().error) {
            std::string text = "A routine failed";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                text += std::string(": ") + ex.what();
            } catch (...) {
            }
            Log::Error(text);
            CrashReporter::Report(text);
        }
        e.dead = true;
    }
    if (e.dead) e.task = Task();
}

void CoroutineScheduler::Tick() {
    ticking_ = true;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::RoutineEntry> e = entries_[i];
        if (e->dead) continue;
        if (e->owner) {
            Component* owner = e->ownerHandle.Get();
            if (!owner) {
                Kill(*e);
                continue;
            }
            if (owner->IsPendingDestroy() || owner->Owner().IsPendingDestroy()) continue;
        }
        Task::Handle leaf = e->task.handle_;
        while (leaf.promise().child) leaf = leaf.promise().child;
        if (Ready(leaf.promise().wait)) Resume(*e);
    }
    ticking_ = false;
    std::erase_if(entries_, [](const auto& e) { return e->dead && !e->running; });
}

}  // namespace plimsy
