/*
 * Checks how an enemy's position relative to the character becomes a roll, without building a
 * scene. enemyMoveFor takes two offsets and the enemy's z and yields a roll, an axis and, for a
 * tie, a second roll. chosenRoll then settles the tie with a coin, and enemyMoveDirection turns a
 * roll into a direction. The parameterized suite feeds one row at a time through the first step;
 * the plain tests cover the other two.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/actors/enemyMove.h"

namespace vantor {
namespace {

struct MoveCase {
    const char* name;
    // Offsets are enemy minus character: with diffX 2 and diffZ -2 the character lies toward -x
    // and +z, which is where upLeft moves.
    float diffX, diffZ, enemyZ;
    float roll;
    int axis;
    bool tie;
    float tieRoll;  // only read when tie
};

class EnemyDirection : public ::testing::TestWithParam<MoveCase> {};

TEST_P(EnemyDirection, FirstMatchingRow) {
    const MoveCase& c = GetParam();
    EnemyMove m = enemyMoveFor(c.diffX, c.diffZ, c.enemyZ);
    EXPECT_EQ(m.roll, c.roll);
    EXPECT_EQ(m.axis, c.axis);
    EXPECT_EQ(m.tie, c.tie);
    if (c.tie) {
        EXPECT_EQ(m.tieRoll, c.tieRoll);
    }
}

using namespace enemyRoll;

// The rows sit on both sides of each limit: diffX 0.09 is still a tie while 0.1 is not, and an
// enemy at z -1 rolls up where one at z -0.5 still rolls down.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyDirection,
    ::testing::Values(
        // Character up-left (diffX >= 0, diffZ <= 0).
        MoveCase{"upLeft", 2, -2, 0, upLeft, 2, false, 0},
        MoveCase{"upLeftSameRow", 2, 0, 0, upLeft, 2, false, 0},
        MoveCase{"straightBelowCharacter", 0, -2, 0, upLeft, 2, true, upRight},
        MoveCase{"nearlyBelowLeft", 0.09f, -2, 0, upLeft, 2, true, upRight},
        MoveCase{"justOutsideTheTie", 0.1f, -2, 0, upLeft, 2, false, 0},
        // Character up-right.
        MoveCase{"upRight", -2, -2, 0, upRight, 1, false, 0},
        MoveCase{"nearlyBelowRight", -0.05f, -3, 0, upRight, 1, true, upLeft},
        MoveCase{"upRightSameRow", -2, 0, 0, upRight, 1, false, 0},
        // Character down-left.
        MoveCase{"downLeft", 2, 2, 1, downLeft, 1, false, 0},
        MoveCase{"downLeftInRow", 2, 0.05f, 1, downLeft, 1, true, upLeft},
        MoveCase{"downLeftFromBottomRow", 2, 0.2f, -1, upLeft, 2, false, 0},
        MoveCase{"downLeftAtBottomRowEdge", 2, 1, -0.5f, downLeft, 1, false, 0},
        // Character down-right: no tie-break, even in the character's column.
        MoveCase{"downRight", -2, 2, 1, downRight, 2, false, 0},
        MoveCase{"downRightInColumn", -0.01f, 2, 1, downRight, 2, false, 0},
        MoveCase{"downRightFromBottomRow", -2, 0.2f, -1, upRight, 1, false, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& p) { return p.param.name; });

// A false coin keeps roll and a true one takes tieRoll; without a tie the coin has no effect, so
// the last check passes true and still gets upLeft.
TEST(EnemyDirection, CoinPicksBetweenTheTwoRollsOfATieOnly) {
    EnemyMove tie = enemyMoveFor(0, -2, 0);
    EXPECT_EQ(chosenRoll(tie, false), upLeft);
    EXPECT_EQ(chosenRoll(tie, true), upRight);
    EnemyMove plain = enemyMoveFor(2, -2, 0);
    EXPECT_EQ(chosenRoll(plain, true), upLeft);
}

TEST(EnemyDirection, RollsMoveDiagonally) {
    struct {
        float roll;
        float sx, sz;
    } cases[] = {{upLeft, -1, 1}, {upRight, 1, 1}, {downLeft, -1, -1}, {downRight, 1, -1}};
    for (auto c : cases) {
        engine::Vec3 d = enemyMoveDirection(c.roll);
        // Each horizontal part is sqrt(0.5), about 0.707, so the diagonal has length 1.
        EXPECT_NEAR(d.x, c.sx * std::sqrt(0.5f), 1e-5f) << c.roll;
        EXPECT_NEAR(d.z, c.sz * std::sqrt(0.5f), 1e-5f) << c.roll;
        EXPECT_EQ(d.y, 0);
    }
}

}  // namespace
}  // namespace vantor
