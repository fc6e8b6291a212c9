#include "engine/Random.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// The generator's stream; any odd number works, this one is the customary default.
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

}  // namespace

void Random::reseed(std::uint64_t seed) {
    state_ = 0;
    inc_ = kIncrement;
    nextU32();
    state_ += seed;
    nextU32();
}

std::uint32_t Random::nextU32() {
    std::uint64_t old = state_;
    state_ = old * kMultiplier + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::intRange(int lo, int hi) {
    if (hi <= lo) return lo;
    auto bound = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo);
    // Draws below 2^32 mod bound would make the low results likelier; skip them.
    std::uint32_t threshold = (0u - bound) % bound;
    std::uint32_t r = nextU32();
    while (r < threshold) r = nextU32();
    return static_cast<int>(static_cast<std::int64_t>(lo) + r % bound);
}

float Random::unit() {
    // Dividing by 2^32 - 1 (not 2^32) lets both 0 and 1 come up.
    double u = nextU32() / 4294967295.0;
    return std::min(static_cast<float>(u), 1.0f);
}

float Random::floatRange(float lo, float hi) {
    double u = nextU32() / 4294967295.0;
    // Weighting the two ends (rather than lo + (hi - lo) * u) gives exactly lo at 0 and hi at 1.
    auto value =
        static_cast<float>(static_cast<double>(lo) * (1.0 - u) + static_cast<double>(hi) * u);
    return std::clamp(value, std::min(lo, hi), std::max(lo, hi));
}

}  // namespace engine
