#pragma once
// Token buckets by key (an account, an address): `burst` requests at once, refilled evenly
// over `period`. Thread-safe.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace backend::service {

struct RateLimit {
    int burst = 0;  // 0 switches the limit off
    std::chrono::milliseconds period{0};
};

class RateLimiter {
public:
    explicit RateLimiter(RateLimit limit) : limit_(limit) {}

    // Takes one token for `key` at `nowMs`. Returns 0 when allowed, otherwise the whole
    // seconds (at least 1) until the next token.
    int take(const std::string& key, std::int64_t nowMs);
    const RateLimit& limit() const { return limit_; }

private:
    struct Bucket {
        double tokens = 0;
        std::int64_t updatedMs = 0;
    };
    void forgetFullBuckets(std::int64_t nowMs);

    RateLimit limit_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace backend::service
