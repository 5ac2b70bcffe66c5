#include "runtime/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/CrashReporter.h"
#include "platform/Log.h"

namespace plimsy {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& work : batch) {
        // One failing answer must not take the others (or the frame) down with it.
        try {
            work();
        } catch (const std::exception& e) {
            const std::string text = std::string("Main-thread callback failed: ") + e.what();
            Log::Error(text);
            CrashReporter::Report(text);
        }
    }
    return batch.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void MainThreadQueue::Owe() {
    std::lock_guard lock(mutex_);
    ++owed_;
}

void MainThreadQueue::Settle() {
    {
        std::lock_guard lock(mutex_);
        if (owed_ == 0) {
            Log::Error("An answer was settled that nobody owed");
            return;
        }
        --owed_;
    }
    settled_.notify_all();
}

size_t MainThreadQueue::Owed() const {
    std::lock_guard lock(mutex_);
    return owed_;
}

bool MainThreadQueue::WaitForOwed(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return settled_.wait_for(lock, limit, [this] { return owed_ == 0; });
}

}  // namespace plimsy

namespace plimsy {

void MainThreadQueue::AwaitOwed() {
    if (WaitForOwed(kOwedAnswerLimit) || reportedOverdue_) return;
    reportedOverdue_ = true;
    Log::Error("An answer owed to the main thread is overdue; the frames go on without it");
}

}  // namespace plimsy
