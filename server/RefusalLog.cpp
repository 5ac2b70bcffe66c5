#include "server/RefusalLog.h"

#include <algorithm>
#include <vector>

#include "server/JsonLog.h"

namespace plimsy::cloud {

void RefusalLog::Note(const std::string& remote, int status, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    FlushLocked(now);
    if (!open_) {
        open_ = true;
        started_ = now;
    }
    ++counts_[{remote, status}];
}

void RefusalLog::Flush(Clock::time_point now, bool final) {
    std::lock_guard lock(mutex_);
    FlushLocked(now, final);
}

void RefusalLog::FlushLocked(Clock::time_point now, bool final) {
    if (!open_ || (now - started_ < interval_ && !final)) return;
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(now - started_).count();
    std::vector<std::pair<int64_t, const std::pair<std::string, int>*>> busiest;
    busiest.reserve(counts_.size());
    for (const auto& [key, count] : counts_) busiest.emplace_back(count, &key);
    std::sort(busiest.begin(), busiest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int64_t otherRequests = 0;
    int64_t otherAddresses = 0;
    for (size_t i = 0; i < busiest.size(); ++i) {
        if (i >= maxAddresses_) {
            otherRequests += busiest[i].first;
            ++otherAddresses;
            continue;
        }
        JsonLog::Entry(JsonLog::Level::Info, "requests-refused")
            .Add("remote", busiest[i].second->first)
            .Add("status", busiest[i].second->second)
            .Add("count", busiest[i].first)
            .Add("seconds", seconds);
    }
    if (otherAddresses > 0)
        JsonLog::Entry(JsonLog::Level::Info, "requests-refused")
            .Add("remote", "others")
            .Add("addresses", otherAddresses)
            .Add("count", otherRequests)
            .Add("seconds", seconds);
    counts_.clear();
    open_ = false;
}

}  // namespace plimsy::cloud
