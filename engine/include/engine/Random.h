#pragma once
// The one seedable random source of a world (a 64-bit permuted congruential generator, so a
// seed gives the same draws on every platform and compiler).

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // Uniform integer in [lo, hi): includes lo, excludes hi. Returns lo when hi <= lo.
    int intRange(int lo, int hi);
    // Uniform float in [lo, hi], both ends included.
    float floatRange(float lo, float hi);
    // Uniform float in [0, 1], both ends included.
    float unit();
    std::uint32_t nextU32();

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace engine
