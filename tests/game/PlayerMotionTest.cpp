/*
 * Drives the player character with keys or the scene's hop(), in steps of 0.02 s, and checks how
 * it hops, turns, falls, freezes, fires and sets its animation flags. Each test builds its own
 * ActorScene. Those that follow a hop closely hold a key, watch isHopping() for its start and end,
 * and let the key go once it has begun so that no second hop follows. Results are read back from
 * the character and its controller, the game controller's progress, the saved counters, the
 * recorded shot times and the animator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "tests/game/ActorTestScene.h"

namespace actortest {
namespace {

using vantor::HopDirection;

TEST(PlayerMotion, OneHopIsTwelveStepsOfOneDiagonalCell) {
    ActorScene s({.startBlock = 2});
    Vec3 from = s.position();
    s.world.input().keyDown("right");
    int steps = 0;
    // The limit ends the wait if no hop begins; the assertion after it then reports the failure.
    while (!s.pc->isHopping() && steps < 20) {
        s.runner.frame();
        ++steps;
    }
    s.world.input().keyUp("right");
    ASSERT_TRUE(s.pc->isHopping());
    int flying = 0;
    while (s.pc->isHopping() && flying < 40) {
        s.runner.frame();
        ++flying;
    }
    // 6 units per second for 12 steps of 0.02 s: 1.44 units, the first step with sqrt(2) - 0.05
    // behind it.
    EXPECT_EQ(flying, 12);
    Vec3 to = s.position();
    EXPECT_NEAR(Vec3::distance(from, to), 1.44f, 1e-3f);
    EXPECT_NEAR(to.y, 0.5f, 1e-5f);
    // Down-right is +x and -z; 1.44 along the diagonal is 1.44 / sqrt(2) = 1.018 on each axis,
    // just over 1.
    EXPECT_GT(to.x - from.x, 1.0f);
    EXPECT_LT(to.z - from.z, -1.0f);
    EXPECT_EQ(s.blockUnder(), 5);
    EXPECT_EQ(s.gc->progress.playerBlock, 5);
    EXPECT_EQ(s.character->get<engine::RigidBody>()->velocity, (Vec3{}));
    // The hop is over before the 0.3 s input delay is.
    EXPECT_LT(12 * 0.02f, 0.3f);
}

// The report follows the square under the character: the start block for the first half of a
// hop, the landing block after it, and 0 between two blocks of a row.
TEST(PlayerMotion, ReportsTheBlockUnderItEveryFrame) {
    ActorScene s({.startBlock = 2});
    s.world.input().keyDown("right");
    while (!s.pc->isHopping()) s.runner.frame();
    s.world.input().keyUp("right");
    std::vector<int> reports;
    while (s.pc->isHopping()) {
        s.runner.frame();
        reports.push_back(s.gc->progress.playerBlock);
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), 2);
    EXPECT_EQ(reports.back(), 5);
    // The diagonal hop passes straight from one square to the next, so 0 must not turn up on the
    // way.
    for (int r : reports) EXPECT_TRUE(r == 2 || r == 5) << r;

    s.character->transform().setPosition({0, 0.5f, 2});
    s.runner.frame();
    EXPECT_EQ(s.gc->progress.playerBlock, 0);
}

TEST(PlayerMotion, TurningFacesTheNewHeading) {
    ActorScene s({.startBlock = 5});
    s.world.input().keyDown("left");
    s.runner.frame();
    s.world.input().keyUp("left");
    EXPECT_EQ(s.pc->facing(), HopDirection::UpLeft);
    EXPECT_NEAR(s.character->transform().rotation().yawDegrees(), -45, 1e-3f);
    EXPECT_TRUE(s.pc->upL);
    EXPECT_FALSE(s.pc->downL || s.pc->upR || s.pc->downR);
}

struct FallCase {
    const char* name;
    int block;
    HopDirection direction;
    bool teleporter;
    bool invincible;
    bool killed;
    int landsOn;  // when not killed
};

class FallingOff : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallingOff, KillsOrTeleports) {
    const FallCase& c = GetParam();
    ActorScene s({.startBlock = c.block, .teleporter = c.teleporter});
    s.pc->invincible = c.invincible;
    // Opened before the hop, since the teleport shows itself in the log with an error-level line,
    // which is expected here.
    engine::LogCapture log(s.world.log());
    ASSERT_TRUE(s.hop(c.direction));
    s.steps(10);
    EXPECT_EQ(s.dead(), c.killed);
    // A kill freezes the character and takes one of three lives; a teleport does neither.
    EXPECT_EQ(s.pc->isFrozen(), c.killed);
    EXPECT_EQ(s.gc->progress.lives, c.killed ? 2 : 3);
    EXPECT_EQ(log.contains(engine::LogLevel::Error, "Teleporting"), !c.killed);
    if (!c.killed) {
        EXPECT_EQ(s.blockUnder(), c.landsOn);
        EXPECT_NEAR(s.position().y, 0.5f, 1e-5f);
    }
}

// Only the first row survives: a hop up-left from block 1 with the teleporter lands on block 13.
// The same hop without it, up-right from block 1 with it, and up-left from block 2 with it are all
// fatal. The invincible row shows that the flag does not help against falling, and landsOn is not
// read in the fatal rows.
INSTANTIATE_TEST_SUITE_P(
    Edges, FallingOff,
    ::testing::Values(
        FallCase{"apexUpLeftTeleports", 1, HopDirection::UpLeft, true, false, false, 13},
        FallCase{"apexUpLeftWithoutTeleporter", 1, HopDirection::UpLeft, false, false, true, 0},
        FallCase{"apexUpRightWithTeleporter", 1, HopDirection::UpRight, true, false, true, 0},
        FallCase{"apexUpRight", 1, HopDirection::UpRight, false, false, true, 0},
        FallCase{"leftEdgeBelowApexWithTeleporter", 2, HopDirection::UpLeft, true, false, true, 0},
        FallCase{"block3UpRight", 3, HopDirection::UpRight, false, false, true, 0},
        FallCase{"block4UpLeft", 4, HopDirection::UpLeft, false, false, true, 0},
        FallCase{"block6UpRight", 6, HopDirection::UpRight, false, false, true, 0},
        FallCase{"block7UpLeft", 7, HopDirection::UpLeft, false, false, true, 0},
        FallCase{"block10UpRight", 10, HopDirection::UpRight, false, false, true, 0},
        FallCase{"block11UpLeft", 11, HopDirection::UpLeft, false, false, true, 0},
        FallCase{"block11DownLeft", 11, HopDirection::DownLeft, false, false, true, 0},
        FallCase{"block12DownRight", 12, HopDirection::DownRight, false, false, true, 0},
        FallCase{"block13DownLeft", 13, HopDirection::DownLeft, false, false, true, 0},
        FallCase{"block14DownLeft", 14, HopDirection::DownLeft, false, false, true, 0},
        FallCase{"block15DownRight", 15, HopDirection::DownRight, false, false, true, 0},
        FallCase{"block15UpRight", 15, HopDirection::UpRight, false, false, true, 0},
        FallCase{"invincibleStillFalls", 13, HopDirection::DownRight, false, true, true, 0}),
    [](const ::testing::TestParamInfo<FallCase>& p) { return p.param.name; });

TEST(PlayerMotion, FallingIsReportedOnce) {
    ActorScene s({.startBlock = 13});
    ASSERT_TRUE(s.hop(HopDirection::DownLeft));
    // 1 s, well inside the 3.5 s before the character comes back, so it is still off the board
    // while any repeat would be counted.
    s.steps(50);
    EXPECT_EQ(s.gc->progress.lives, 2);
    EXPECT_EQ(s.world.prefs().getInt(vantor::keys::ACH_DeathsVal), 1);
}

TEST(PlayerMotion, FrozenCharacterNeitherMovesNorFiresAndReleasesOnTheStartBlock) {
    ActorScene s({.startBlock = 5, .bullets = true});
    s.pc->freezePlayer();
    // Steps first and clears after, so shots fired before the freeze are not counted.
    s.steps(2);
    s.shotTimes.clear();
    Vec3 at = s.position();
    s.world.input().keyDown("down");
    // 2 s, longer than the slowest interval tested below, 1 s, so a gun still running would show.
    s.steps(100);
    s.world.input().keyUp("down");
    EXPECT_EQ(s.position(), at);
    EXPECT_TRUE(s.shotTimes.empty());
    EXPECT_TRUE(s.character->get<engine::RigidBody>()->isKinematic);
    EXPECT_EQ(s.gc->progress.playerBlock, 5);  // the block report goes on

    // Leaves the direction flags wrong on purpose, so the release has to reset them itself to face
    // down-left.
    s.pc->downL = false;
    s.pc->upR = true;
    s.pc->unFreezePlayer();
    EXPECT_EQ(s.position(), vantor::playfield::startPosition);
    EXPECT_EQ(s.pc->facing(), HopDirection::DownLeft);
    EXPECT_FALSE(s.pc->upR);
    // Position and facing change within the call, but the body's kinematic flag and the block
    // report are checked after steps have run.
    s.steps(2);
    EXPECT_FALSE(s.character->get<engine::RigidBody>()->isKinematic);
    EXPECT_EQ(s.gc->progress.playerBlock, 1);
}

// Through the controller's ready/go sequence: frozen where it fell, back on block 1 3.5 s
// later, and steerable again.
TEST(PlayerMotion, AfterALostLifeItIsBackOnTheStartBlockAndHopsAgain) {
    ActorScene s({.startBlock = 13});
    ASSERT_TRUE(s.hop(HopDirection::DownLeft));
    s.steps(5);
    ASSERT_TRUE(s.pc->isFrozen());
    s.runner.runFor(3.6);
    EXPECT_FALSE(s.pc->isFrozen());
    EXPECT_FALSE(s.dead());
    EXPECT_EQ(s.blockUnder(), 1);
    EXPECT_EQ(s.gc->progress.playerBlock, 1);
    EXPECT_EQ(s.pc->facing(), HopDirection::DownLeft);
    ASSERT_TRUE(s.hop(HopDirection::DownLeft));
    EXPECT_EQ(s.blockUnder(), 2);
    EXPECT_EQ(s.gc->progress.lives, 2);
}

TEST(PlayerMotion, FreezeClearsTheAnimationFlags) {
    ActorScene s({.startBlock = 5});
    auto* animator = s.character->get<engine::Animator>();
    animator->setBool("jumping", true);
    animator->setBool("spinJumping", true);
    // The flags must be down as soon as the call returns; no frame runs before the checks.
    s.pc->freezePlayer();
    EXPECT_FALSE(animator->getBool("jumping"));
    EXPECT_FALSE(animator->getBool("spinJumping"));
}

struct FireCase {
    int frLv;
    // Seconds between shots, which is also what the controller's fireRate holds.
    float interval;
};

class FireInterval : public ::testing::TestWithParam<FireCase> {};

// Shots come at the first step past each due time, so an interval is the rate or one step more.
TEST_P(FireInterval, ByFireRateLevel) {
    const FireCase& c = GetParam();
    ActorScene s({.startBlock = 5, .bullets = true, .frLv = c.frLv});
    EXPECT_FLOAT_EQ(s.pc->fireRate, c.interval);
    // 6 s gives about six shots at the slowest rate, enough for the four asked for.
    s.steps(300);
    ASSERT_GE(s.shotTimes.size(), 4u);
    EXPECT_LE(s.shotTimes.front(), 0.02f + 1e-4f);
    for (std::size_t i = 1; i < s.shotTimes.size(); ++i) {
        float gap = s.shotTimes[i] - s.shotTimes[i - 1];
        EXPECT_GE(gap, c.interval - 1e-4f);
        // 0.55 s falls between 27 steps (0.54) and 28 (0.56), so that gap is 0.56 and the
        // allowance is one step.
        EXPECT_LE(gap, c.interval + 0.02f + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FireInterval,
                         // Saved levels outside the store's table read as its nearest end.
                         ::testing::Values(FireCase{0, 1.0f}, FireCase{1, 1.0f},
                                           FireCase{10, 0.55f}, FireCase{5000, 0.55f}));

TEST(PlayerFire, BulletsLeaveAtShotHeightAlongTheHeading) {
    ActorScene s({.startBlock = 5, .bullets = true});
    std::vector<engine::Object*> bullets = s.world.findAllWithTag("bullet");
    ASSERT_EQ(bullets.size(), 1u);
    Vec3 p = bullets[0]->transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 1.5f, 1e-5f);
    EXPECT_NEAR(p.z, 1, 1e-4f);
    s.steps(2);
    Vec3 v = bullets[0]->get<engine::RigidBody>()->velocity;
    Vec3 heading = engine::Quat::yaw(vantor::playfield::startHeading).forward();
    EXPECT_NEAR(v.x, heading.x * 12, 1e-3f);
    EXPECT_NEAR(v.z, heading.z * 12, 1e-3f);
}

TEST(PlayerFire, RapidFireShootsAtTheNextStepThenEvery015Seconds) {
    ActorScene s({.startBlock = 5, .bullets = true, .frLv = 1});
    s.steps(10);
    s.shotTimes.clear();
    s.pc->fireRate = 0.15f;
    // A due time in the past makes the next step fire; otherwise level 1's interval of 1 s would
    // still have to run out.
    s.pc->nextShot = 0;
    float from = s.now();
    s.steps(40);
    // 40 steps are 0.8 s; with 0.15 s rounded up to 8 steps, shots fall at 0.02, 0.18, 0.34, 0.50
    // and 0.66 s.
    ASSERT_GE(s.shotTimes.size(), 4u);
    EXPECT_NEAR(s.shotTimes[0], from + 0.02f, 1e-4f);
    for (std::size_t i = 1; i < s.shotTimes.size(); ++i)
        EXPECT_NEAR(s.shotTimes[i] - s.shotTimes[i - 1], 0.16f, 0.011f);
}

TEST(PlayerAnimation, SpinOrPlainJumpFlagLastsExactlyTheHop) {
    ActorScene s({.startBlock = 2});
    auto* animator = s.character->get<engine::Animator>();
    s.world.input().keyDown("right");
    while (!s.pc->isHopping()) {
        s.runner.frame();
        // Input-ready steps raise a flag; the landing test of the same step lowers it again.
        if (!s.pc->isHopping()) {
            EXPECT_FALSE(animator->getBool("jumping") || animator->getBool("spinJumping"));
        }
    }
    s.world.input().keyUp("right");
    // Unequal booleans mean exactly one flag is up.
    EXPECT_TRUE(animator->getBool("jumping") != animator->getBool("spinJumping"));
    while (s.pc->isHopping()) s.runner.frame();
    EXPECT_FALSE(animator->getBool("jumping") || animator->getBool("spinJumping"));
}

TEST(PlayerAnimation, IdleVariantIsPlainMostlyAndEachVariantSometimes) {
    ActorScene s({.startBlock = 5});
    auto* animator = s.character->get<engine::Animator>();
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 4000; ++i) {
        s.pc->IdleFinished();
        int v = animator->getInt("idleSelect");
        ASSERT_GE(v, -1);
        ASSERT_LE(v, 5);
        // Shifts -1..5 to 0..6, with the plain idle in seen[0]; the assertions above keep the
        // index inside the vector.
        ++seen[static_cast<std::size_t>(v + 1)];
    }
    EXPECT_GT(seen[0], 3700);  // about 3880 of 4000 are the plain idle
    // About 120 draws are left for six variants, some 20 each if shared evenly, so one missing by
    // chance is unlikely.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], 0) << "variant " << i - 1;
}

}  // namespace
}  // namespace actortest
