// Token buckets by key (a client address, an account id), bounded in memory: buckets that have
// filled up again carry no information and are dropped when the table grows.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string_view>

namespace plimsy::cloud {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perSecond <= 0 makes the limiter let everything through.
    RateLimiter(double perSecond, double burst);
    ~RateLimiter();

    // 0 when a token was taken; otherwise the whole seconds to wait before one is there (>= 1).
    int64_t Take(std::string_view key, Clock::time_point now = Clock::now());

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plimsy::cloud
