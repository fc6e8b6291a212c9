#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/Random.h"

namespace enginetest {
namespace {

using engine::Random;

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

// Works the generator backwards: the seed whose first nextU32() is `draw`. Lets a test reach
// the exact ends of the ranges, which random sampling would almost never hit.
std::uint64_t seedGivingFirstDraw(std::uint32_t draw) {
    // A state whose top five bits (the rotation) are zero and whose xorshift yields `draw`.
    std::uint64_t state = 0;
    for (int bit = 58; bit >= 27; --bit) {
        std::uint64_t partner = bit + 18 <= 58 ? (state >> (bit + 18)) & 1 : 0;
        std::uint64_t wanted = (draw >> (bit - 27)) & 1;
        state |= (wanted ^ partner) << bit;
    }
    std::uint64_t inverse = kMultiplier;  // Newton's iteration for the inverse mod 2^64
    for (int i = 0; i < 6; ++i) inverse *= 2 - kMultiplier * inverse;
    // reseed leaves (inc + seed) * M + inc as the state of the first draw.
    return (state - kIncrement) * inverse - kIncrement;
}

TEST(RandomTest, SameSeedGivesTheSameDrawsAndOtherSeedsDiffer) {
    Random a(42), b(42), c(43);
    bool anyDifferent = false;
    for (int i = 0; i < 1000; ++i) {
        std::uint32_t x = a.nextU32();
        EXPECT_EQ(x, b.nextU32());
        anyDifferent |= x != c.nextU32();
        EXPECT_EQ(a.intRange(-5, 17), b.intRange(-5, 17));
        EXPECT_EQ(a.floatRange(-2.5f, 9.0f), b.floatRange(-2.5f, 9.0f));
        EXPECT_EQ(a.unit(), b.unit());
    }
    EXPECT_TRUE(anyDifferent);
    a.reseed(7);
    b.reseed(7);
    EXPECT_EQ(a.nextU32(), b.nextU32());
}

TEST(RandomTest, IntRangeIncludesLowerAndExcludesUpperBound) {
    Random random(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = random.intRange(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(random.intRange(4, 5), 4);
    EXPECT_EQ(random.intRange(5, 5), 5);  // empty and reversed ranges give lo
    EXPECT_EQ(random.intRange(5, 1), 5);
    for (int i = 0; i < 100; ++i) {
        int wide = random.intRange(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
}

TEST(RandomTest, CraftedSeedsReachTheExactEnds) {
    ASSERT_EQ(Random(seedGivingFirstDraw(0)).nextU32(), 0u);
    ASSERT_EQ(Random(seedGivingFirstDraw(0xffffffffu)).nextU32(), 0xffffffffu);
    ASSERT_EQ(Random(seedGivingFirstDraw(123456789u)).nextU32(), 123456789u);
}

TEST(RandomTest, FloatDrawsIncludeBothEnds) {
    const std::uint64_t lowest = seedGivingFirstDraw(0);
    const std::uint64_t highest = seedGivingFirstDraw(0xffffffffu);
    EXPECT_EQ(Random(lowest).unit(), 0.0f);
    EXPECT_EQ(Random(highest).unit(), 1.0f);
    // Ends that are not exact in binary still come out exactly.
    EXPECT_EQ(Random(lowest).floatRange(0.1f, 0.3f), 0.1f);
    EXPECT_EQ(Random(highest).floatRange(0.1f, 0.3f), 0.3f);
    EXPECT_EQ(Random(highest).floatRange(-7.7f, -1.1f), -1.1f);
    EXPECT_EQ(Random(lowest).floatRange(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, FloatDrawsStayInsideTheirRange) {
    Random random(11);
    float smallest = 1, largest = 0;
    for (int i = 0; i < 10000; ++i) {
        float u = random.unit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        smallest = std::min(smallest, u);
        largest = std::max(largest, u);
        float f = random.floatRange(-3.0f, 0.5f);
        ASSERT_GE(f, -3.0f);
        ASSERT_LE(f, 0.5f);
        float reversed = random.floatRange(1.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 1.0f);
    }
    EXPECT_LT(smallest, 0.01f);  // spread over the whole range
    EXPECT_GT(largest, 0.99f);
}

}  // namespace
}  // namespace enginetest
