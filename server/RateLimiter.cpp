#include "server/RateLimiter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace plimsy::cloud {
namespace {

struct Bucket {
    double tokens;
    RateLimiter::Clock::time_point updated;
};

constexpr size_t kShards = 16;
constexpr size_t kMaxKeysPerShard = 1 << 16;

}  // namespace

struct RateLimiter::Impl {
    double perSecond;
    double burst;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    std::array<Shard, kShards> shards;

    void Refill(Bucket& bucket, Clock::time_point now) const {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        if (elapsed > 0) {
            bucket.tokens = std::min(burst, bucket.tokens + elapsed * perSecond);
            bucket.updated = now;
        }
    }

    void Prune(Shard& shard, Clock::time_point now) {
        for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
            Refill(it->second, now);
            it = it->second.tokens >= burst ? shard.buckets.erase(it) : std::next(it);
        }
    }
};

RateLimiter::RateLimiter(double perSecond, double burst) : impl_(std::make_unique<Impl>()) {
    impl_->perSecond = perSecond;
    impl_->burst = std::max(1.0, burst);
}

RateLimiter::~RateLimiter() = default;

int64_t RateLimiter::Take(std::string_view key, Clock::time_point now) {
    if (impl_->perSecond <= 0) return 0;
    auto& shard = impl_->shards[std::hash<std::string_view>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    auto it = shard.buckets.find(std::string(key));
    if (it == shard.buckets.end()) {
        if (shard.buckets.size() >= kMaxKeysPerShard) {
            impl_->Prune(shard, now);
            // Still full: memory stays bounded at the price of forgetting one busy key.
            if (shard.buckets.size() >= kMaxKeysPerShard) shard.buckets.erase(shard.buckets.begin());
        }
        it = shard.buckets.emplace(std::string(key), Bucket{impl_->burst, now}).first;
    }
    Bucket& bucket = it->second;
    impl_->Refill(bucket, now);
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil((1 - bucket.tokens) / impl_->perSecond)));
}

}  // namespace plimsy::cloud
