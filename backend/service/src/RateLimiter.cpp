/*
 * Token buckets, one per key, in a map behind a mutex: take refills a bucket for the time passed,
 * then spends a token or returns the seconds until one is due.
 */
#include "backend/service/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace backend::service {

namespace {
// Beyond this many keys the buckets that have filled up again are dropped: a full bucket is
// the same as no bucket.
constexpr std::size_t kPruneAbove = 100000;
}  // namespace

int RateLimiter::take(const std::string& key, std::int64_t nowMs) {
    if (limit_.burst <= 0) return 0;
    const double perMs = static_cast<double>(limit_.burst) /
                         static_cast<double>(std::max<std::int64_t>(1, limit_.period.count()));
    std::lock_guard lock(mutex_);
    if (buckets_.size() > kPruneAbove) forgetFullBuckets(nowMs);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{static_cast<double>(limit_.burst), nowMs});
    Bucket& bucket = it->second;
    // A clock that steps back adds nothing and leaves updatedMs alone, so the same stretch of time
    // is never credited twice.
    if (!fresh && nowMs > bucket.updatedMs) {
        bucket.tokens = std::min<double>(
            limit_.burst, bucket.tokens + static_cast<double>(nowMs - bucket.updatedMs) * perMs);
        bucket.updatedMs = nowMs;
    }
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return 0;
    }
    const double waitMs = (1.0 - bucket.tokens) / perMs;
    // With burst 10 per 60000 ms and 0.25 tokens left, the wait is 4500 ms, rounded up to 5 s; 0
    // would mean admitted.
    return std::max(1, static_cast<int>(std::ceil(waitMs / 1000.0)));
}

// Runs under the lock that take holds.
void RateLimiter::forgetFullBuckets(std::int64_t nowMs) {
    const double perMs = static_cast<double>(limit_.burst) /
                         static_cast<double>(std::max<std::int64_t>(1, limit_.period.count()));
    std::erase_if(buckets_, [&](const auto& entry) {
        const Bucket& b = entry.second;
        return b.tokens + static_cast<double>(nowMs - b.updatedMs) * perMs >= limit_.burst;
    });
}

}  // namespace backend::service
