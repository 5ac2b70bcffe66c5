// Refused requests are counted, not logged one by one: a flood from one address would otherwise
// write a log line per request (hundreds of MB in seconds). Each interval ends with one line
// per address and status, "requests-refused" (remote, status, count, seconds), for the busiest
// addresses, and one line for the rest together.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace plimsy::cloud {

class RefusalLog {
public:
    using Clock = std::chrono::steady_clock;

    explicit RefusalLog(Clock::duration interval = std::chrono::seconds(10), size_t maxAddresses = 50)
        : interval_(interval), maxAddresses_(maxAddresses) {}

    // Counts one refusal; writes the summary first when the interval it belongs to is over.
    void Note(const std::string& remote, int status, Clock::time_point now);
    // Writes the summary if the interval is over (called periodically, so a flood that stopped
    // is still reported), or whatever has been counted when `final` (the server stops).
    void Flush(Clock::time_point now, bool final = false);

private:
    void FlushLocked(Clock::time_point now, bool final = false);

    const Clock::duration interval_;
    const size_t maxAddresses_;
    std::mutex mutex_;
    bool open_ = false;
    Clock::time_point started_;
    std::map<std::pair<std::string, int>, int64_t> counts_;
};

}  // namespace plimsy::cloud
