/*
 * Pins the level formulas by calling them directly with fixed values, with no world or controller
 * involved, so a changed constant or boundary shows up here first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/gameplay/LevelRules.h"

namespace vantor::levelRules {
namespace {

TEST(Palette, LevelMapsToEntryPlusSixModTen) {
    // Touched colour of a level and, one level down, its untouched colour.
    struct Case {
        int level, untouched, touched;
    };
    // The touched entry is (level + 6) mod 10: level 14 gives 20, so 0, and level 13 gives 19, so
    // 9.
    for (Case c : {Case{1, 6, 7}, Case{2, 7, 8}, Case{5, 0, 1}, Case{14, 9, 0}, Case{24, 9, 0}}) {
        EXPECT_EQ(paletteIndex(c.level), c.touched) << c.level;
        EXPECT_EQ(paletteIndex(c.level - 1), c.untouched) << c.level;
    }
}

TEST(ColouringTarget, FifteenTouchesUpToLevelNineThirtyFromLevelTen) {
    EXPECT_TRUE(colouringTargetReached(15, 1));
    EXPECT_TRUE(colouringTargetReached(15, 9));
    EXPECT_FALSE(colouringTargetReached(15, 10));
    EXPECT_FALSE(colouringTargetReached(29, 10));
    EXPECT_TRUE(colouringTargetReached(30, 10));
    EXPECT_FALSE(colouringTargetReached(14, 1));
    EXPECT_EQ(colouringTarget(9), 15);
    EXPECT_EQ(colouringTarget(10), 30);
}

TEST(EnemySpawnRate, FallsWithTheLevel) {
    struct Case {
        int level;
        float seconds;
    };
    // The values follow 3 / (1 + e^((level - 10) / 2)): level 10 gives 3 / 2 = 1.5, and level 2
    // gives 3 / 1.0183 = 2.946.
    for (Case c : {Case{2, 2.9460f}, Case{5, 2.7724f}, Case{10, 1.5f}, Case{15, 0.2277f},
                   Case{20, 0.0201f}}) {
        EXPECT_NEAR(enemySpawnRate(c.level), c.seconds, 1e-3f) << c.level;
    }
}

TEST(EnemySpawnRate, StaysAFiniteNumberOnHugeLevels) {
    // Here the exponent is 245, far beyond what a float power of e can hold; dividing infinity by
    // infinity would yield NaN.
    float rate = enemySpawnRate(500);
    EXPECT_TRUE(std::isfinite(rate));
    EXPECT_GE(rate, 0.0f);
    EXPECT_LT(rate, 1e-6f);
}

TEST(SpawnAttempts, ThreePerLevelPlusTwo) {
    EXPECT_EQ(maxSpawnAttempts(1), 5);
    EXPECT_EQ(maxSpawnAttempts(2), 8);
    EXPECT_EQ(maxSpawnAttempts(10), 32);
}

TEST(EndOfGameGold, ATenthOfTheScoreDoubledByMidasTouch) {
    EXPECT_EQ(endOfGameGold(1234, false), 123);
    EXPECT_EQ(endOfGameGold(1234, true), 246);
    // The tenth is rounded down before doubling: 9 / 10 is 0, whereas doubling first would give 18
    // / 10 = 1.
    EXPECT_EQ(endOfGameGold(9, true), 0);
}

}  // namespace
}  // namespace vantor::levelRules
