#pragma once
// Sums that stop at the limits of a 32-bit int instead of wrapping: scores, gold and counters
// can start from any saved value.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace vantor {

constexpr std::int32_t clampToInt32(std::int64_t value, std::int32_t low, std::int32_t high) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, low, high));
}

constexpr std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
    // |b| beyond 2^62 cannot occur in the game; clamp it so the 64-bit sum cannot overflow.
    constexpr std::int64_t kReach = std::int64_t{1} << 62;
    std::int64_t sum = std::int64_t{a} + std::clamp(b, -kReach, kReach);
    return clampToInt32(sum, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
}

}  // namespace vantor
