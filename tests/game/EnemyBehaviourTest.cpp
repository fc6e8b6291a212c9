/*
 * Runs enemies in a small actor scene and checks how they hop, roll, take hits, freeze and leave
 * the board. Each test builds its own scene, places the character, adds enemies, advances time in
 * steps of 0.02 s and then reads the enemy, the roster, the score and the recorded effects and
 * sounds. Two helpers turn a block number into a position and back, and a third runs frames while
 * noting when moves begin. An enemy can be destroyed during a step, so tests that expect a death
 * hold it through a reference that turns empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "tests/game/ActorTestScene.h"

namespace actortest {
namespace {

using vantor::enemyController;

// Gives a block's x and z at resting height unless the test asks for another y, as the bullet
// tests do with 1. Going down the board, block 1 lies at z 3, blocks 2 and 3 at z 2, 4 to 6 at z
// 1, 7 to 9 at z 0 and 11 to 14 at z -1. Neighbours in a row are two units apart and rows are
// offset by one, so a hop changes both x and z by one: block 12 at (-2, -1) leads up right to
// block 8 at (-1, 0).
Vec3 at(int block, float y = enemyController::kRestHeight) {
    Vec3 c = vantor::playfield::blockCentre(block);
    return {c.x, y, c.z};
}

// Height plays no part here, so an enemy in mid-air also yields a block; tests that care about
// landing check y or `jumping` as well.
int blockOf(const enemyController& e) {
    Vec3 p = e.transform().position();
    return vantor::playfield::setCurBlock(p.x, p.z);
}

// Runs until the enemy has started and finished `hops` moves (or the step limit).
std::vector<float> runMoves(ActorScene& s, enemyController& e, int hops, int maxSteps = 1000) {
    // The enemy may die inside a frame, which would leave the plain reference `e` dangling. The
    // loop therefore reads the enemy only through `ref` and tests it again after the frame.
    engine::Ref<enemyController> ref(e);
    std::vector<float> starts;
    // `jumping` from the previous frame. A change from false to true marks a start and a change
    // back marks a finish, so an enemy already in a hop when this is called has that hop counted
    // as its first.
    bool was = false;
    for (int i = 0; i < maxSteps && ref; ++i) {
        s.runner.frame();
        if (!ref) break;
        if (ref->jumping && !was) starts.push_back(s.now());
        // Stops at the landing of the last wanted move, not at its start, so callers can read the
        // settled position straight away.
        if (!ref->jumping && was && static_cast<int>(starts.size()) == hops) break;
        was = ref->jumping;
    }
    // One time per move begun. A death or the step limit also ends the loop, and a last move cut
    // off that way is still counted, so callers check where the enemy landed too.
    return starts;
}

TEST(EnemyMove, FirstHopComesTwoSecondsAfterCreationAndSettlesOneCellOn) {
    ActorScene s({.startBlock = 1});
    float created = s.now();
    auto& e = s.addEnemy(1, at(12));
    // 90 steps are 1.8 s, still inside the two-second wait before the first hop.
    s.steps(90);
    EXPECT_EQ(e.transform().position(), at(12));  // held in place while waiting
    std::vector<float> starts = runMoves(s, e, 1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_GT(starts[0], created + 2);
    // The hop can only begin on a step, so it may come up to one step of 0.02 s after the two
    // seconds; the last term allows for float rounding.
    EXPECT_LE(starts[0], created + 2 + 0.02f + 1e-4f);
    EXPECT_EQ(blockOf(e), 8);
    EXPECT_FLOAT_EQ(e.transform().position().y, enemyController::kRestHeight);
    // The hop ends once a full unit has been crossed, so the resting x may lie slightly past the
    // block's centre but never short of it.
    EXPECT_GE(std::fabs(e.transform().position().x - at(12).x), 1.0f);
    EXPECT_EQ(e.hopStart(), at(12));
    EXPECT_EQ(e.settledAt(), e.transform().position());
    EXPECT_EQ(e.object().get<engine::RigidBody>()->velocity, (Vec3{}));
    EXPECT_EQ(e.object().get<engine::AudioSource>()->playCount(), 1);
}

TEST(EnemyMove, HopsSilentlyWhenMuted) {
    ActorScene s({.startBlock = 1, .volume = 0});
    auto& e = s.addEnemy(1, at(12));
    ASSERT_EQ(runMoves(s, e, 1).size(), 1u);
    auto* source = e.object().get<engine::AudioSource>();
    EXPECT_EQ(source->playCount(), 0);
    // Muting skips the playing only: the clip is still assigned to the source.
    EXPECT_EQ(source->clip, s.hopClip);
}

// One row of the direction table: where the enemy starts, where the character stands and the block
// the first hop must reach.
struct HopCase {
    const char* name;
    int enemyBlock;
    Vec3 character;
    int landsOn;
};

class EnemyHopDirection : public ::testing::TestWithParam<HopCase> {};

TEST_P(EnemyHopDirection, TowardsTheCharacter) {
    const HopCase& c = GetParam();
    ActorScene s({.startBlock = 1});
    // The character is placed directly, without a move of its own, so rows can use spots such as z
    // -1.2 that are no block's centre.
    s.character->transform().setPosition(c.character);
    auto& e = s.addEnemy(1, at(c.enemyBlock));
    ASSERT_EQ(runMoves(s, e, 1).size(), 1u);
    EXPECT_EQ(blockOf(e), c.landsOn);
}

// The sign of the offset to the character picks the diagonal. From block 12 at (-2, -1) a
// character at (0, 3) is higher and to the right, giving block 8. From block 5 at (0, 1) one at
// (-2, -1) is lower and to the left, also giving block 8. With equal z, as from block 4 to (0, 1),
// the enemy goes up.
INSTANTIATE_TEST_SUITE_P(
    Table, EnemyHopDirection,
    ::testing::Values(HopCase{"upRight", 12, {0, 0.5f, 3}, 8},
                      HopCase{"upLeft", 14, {0, 0.5f, 3}, 9},
                      HopCase{"downLeft", 5, {-2, 0.5f, -1}, 8},
                      HopCase{"downRight", 5, {2, 0.5f, -1}, 9},
                      HopCase{"sameRowRightGoesUpRight", 4, {0, 0.5f, 1}, 2},
                      // On the bottom row a target further down sends it up instead.
                      HopCase{"bottomRowTargetBelowRight", 12, {0, 0.5f, -1.2f}, 8},
                      HopCase{"bottomRowTargetBelowLeft", 14, {0, 0.5f, -1.2f}, 9}),
    [](const ::testing::TestParamInfo<HopCase>& p) { return p.param.name; });

// Block 13 and the character's block 5 share x 0, so the offset favours neither side and the
// choice is left to chance.
TEST(EnemyMove, StraightBelowTheCharacterGoesUpLeftOrUpRight) {
    ActorScene s({.startBlock = 5});
    std::vector<engine::Ref<enemyController>> enemies;
    for (int i = 0; i < 24; ++i) enemies.emplace_back(&s.addEnemy(1, at(13)));
    // 2.6 s: the two-second wait plus one hop, which takes a little over half a second at most.
    s.steps(130);
    int left = 0, right = 0;
    for (auto& e : enemies) {
        ASSERT_TRUE(e);
        int b = blockOf(*e);
        EXPECT_TRUE(b == 8 || b == 9) << b;
        left += b == 8;
        right += b == 9;
    }
    // If both sides are equally likely, 3 or fewer of 24 on a given side happens about once in
    // 7000 runs, so the limit catches a fixed choice without failing often.
    EXPECT_GT(left, 3);
    EXPECT_GT(right, 3);
}

TEST(EnemyMove, PlainHopperWaitsItsInputTimeBetweenHops) {
    ActorScene s({.startBlock = 1});
    auto& e = s.addEnemy(1, at(11), 1.0f);
    std::vector<float> starts = runMoves(s, e, 3);
    ASSERT_EQ(starts.size(), 3u);
    for (std::size_t i = 1; i < starts.size(); ++i) {
        // The wait is measured from start to start, so the flight time is part of it. With an
        // input time of 1.0 the gap is 1.0 s, or one step more when rounding delays the hop.
        EXPECT_GE(starts[i] - starts[i - 1], 1.0f - 1e-4f);
        EXPECT_LE(starts[i] - starts[i - 1], 1.02f + 1e-4f);
    }
    EXPECT_EQ(blockOf(e), 2);  // 11 -> 7 -> 4 -> 2
}

// Hop, the next hop half a hop (jumpTime) after the first began, then 2 s, and so on.
TEST(EnemyMove, DoubleHopperHopsTwiceThenWaits) {
    ActorScene s({.startBlock = 1});
    auto& e = s.addEnemy(enemyController::kDoubleHopper, at(11), 1.0f);
    EXPECT_FLOAT_EQ(e.halfJumpTime(), 0.55f);
    std::vector<float> starts = runMoves(s, e, 3);
    ASSERT_EQ(starts.size(), 3u);
    // 0.55 s is not a whole number of steps, so the second hop begins at the 28th step, 0.56 s.
    // The next gap may be 2.00 or 2.02 s, hence 2.01 with a tolerance of about half a step. The
    // input time of 1.0 passed above shows in neither gap.
    EXPECT_NEAR(starts[1] - starts[0], 0.56f, 0.011f);
    EXPECT_NEAR(starts[2] - starts[1], 2.01f, 0.011f);
    EXPECT_EQ(blockOf(e), 2);
}

// One kind of hopper with its input time; `slowed` applies the slowing before the hop, which must
// leave the arc as it is.
struct ArcCase {
    const char* name;
    int enemyNum;
    float inputTime;
    bool slowed;
};

class EnemyHopArc : public ::testing::TestWithParam<ArcCase> {};

// Gravity turns the hop: it rises well clear of its block, comes back down to about the rest
// height by the time it has crossed one unit and so needs only a small settle, and it gets
// there before half a hop, when the turn would stop it short of the next block.
TEST_P(EnemyHopArc, RisesAndComesBackDownAsItCrossesOneUnit) {
    const ArcCase& c = GetParam();
    ActorScene s({.startBlock = 1});
    auto& e = s.addEnemy(c.enemyNum, at(12), c.inputTime);
    if (c.slowed) e.Slowed();
    engine::Ref<enemyController> ref(e);
    // `lastInHop` keeps the height of the last frame still in the hop. Once `jumping` is false the
    // enemy has been snapped to its resting height, so that frame alone shows how large the snap
    // was.
    float peak = 0, lastInHop = 0, began = 0, ended = 0;
    bool was = false, finished = false;
    // Samples frames itself instead of using `runMoves`, which reports start times but no heights.
    for (int i = 0; i < 400 && ref && !finished; ++i) {
        s.runner.frame();
        if (!ref) break;
        float y = ref->transform().position().y;
        if (ref->jumping) {
            if (!was) began = s.now();
            peak = std::fmax(peak, y);
            lastInHop = y;
        } else if (was) {
            ended = s.now();
            finished = true;
        }
        was = ref->jumping;
    }
    ASSERT_TRUE(ref);
    ASSERT_TRUE(finished) << "no hop finished";
    float rest = enemyController::kRestHeight;
    EXPECT_GT(peak, rest + 0.5f);
    EXPECT_LT(peak, rest + 0.75f);
    EXPECT_NEAR(lastInHop, rest, 0.15f) << "the settle snaps it by more than a little";
    EXPECT_LT(ended - began, e.halfJumpTime()) << "the hop turned before it crossed";
    EXPECT_GE(std::fabs(e.transform().position().x - at(12).x), 1.0f);
    EXPECT_FLOAT_EQ(e.transform().position().y, rest);
}

INSTANTIATE_TEST_SUITE_P(EveryHopper, EnemyHopArc,
                         ::testing::Values(ArcCase{"Plain", 1, 1.6f, false},
                                           ArcCase{"Fast", 2, 1.1f, false},
                                           ArcCase{"DoubleHopper", 3, 1.2f, false},
                                           ArcCase{"KingBlob", 5, 1.0f, false},
                                           ArcCase{"SlowedKingBlob", 5, 1.0f, true}),
                         [](const ::testing::TestParamInfo<ArcCase>& p) { return p.param.name; });

// From block 2 at (-1, 2) the roller goes down right, so x - z grows from -3. The character on
// block 6 at (2, 1) has x - z = 1, a value the roller reaches at block 9, (1, 0).
TEST(EnemyRoller, StopsWhereItCrossesTheCharactersDiagonal) {
    ActorScene s({.startBlock = 6});
    auto& e = s.addEnemy(enemyController::kRoller, at(2));
    ASSERT_EQ(runMoves(s, e, 1).size(), 1u);
    EXPECT_EQ(e.dir, 2);
    EXPECT_EQ(blockOf(e), 9);
    // The two differences meet where the diagonals cross; the tolerance allows for the distance
    // rolled within the final step.
    EXPECT_NEAR(e.diffX - e.diffX2, 0, 0.15f);
    Vec3 stopped = e.transform().position();
    s.steps(20);
    EXPECT_EQ(e.transform().position(), stopped);
}

TEST(EnemyRoller, StopsOnReachingTheBottomRow) {
    ActorScene s({.startBlock = 11});
    // Far to the left, so that the roller's path down left from block 6 does not meet the
    // character's diagonal: x + z falls from 3 to -1 at block 13, while the character's is -5.7.
    // Only the bottom row can end this roll.
    s.character->transform().setPosition({-4.4f, 0.5f, -1.3f});
    auto& e = s.addEnemy(enemyController::kRoller, at(6));
    ASSERT_EQ(runMoves(s, e, 1).size(), 1u);
    EXPECT_EQ(e.dir, 1);
    EXPECT_LT(e.transform().position().z, -0.95f);
    EXPECT_EQ(blockOf(e), 13);
}

// A roller resting just below the bottom row's line (z = -1.00) used to end every roll in the
// step it began and never move again, so its level could never be cleared.
TEST(EnemyRoller, OnTheBottomRowRollsUpAwayFromIt) {
    ActorScene s({.startBlock = 2});
    auto& e = s.addEnemy(enemyController::kRoller, at(12));
    // Confirms the starting condition the test depends on: the roller already rests on the bottom
    // row before its first move.
    ASSERT_FLOAT_EQ(e.transform().position().z, -1.0f);
    ASSERT_EQ(runMoves(s, e, 1).size(), 1u);
    EXPECT_GT(e.transform().position().z, -0.5f);
    EXPECT_NE(blockOf(e), 12);
}

struct ContactCase {
    const char* name;
    int enemyNum;
    bool invincible;
};

class EnemyContact : public ::testing::TestWithParam<ContactCase> {};

// Contact costs a life unless the character is invincible. An ordinary enemy dies from it in both
// cases, while the king blob survives and is put on block 13, at (0, 1, -1), even when the
// character takes no harm.
TEST_P(EnemyContact, WithTheCharacter) {
    const ContactCase& c = GetParam();
    ActorScene s({.startBlock = 5});
    s.pc->invincible = c.invincible;
    engine::Ref<enemyController> e(&s.addEnemy(c.enemyNum, at(8)));
    // Lets the enemy settle into the scene before the character is moved onto its block, so the
    // contact arises during the next steps.
    s.steps(2);
    s.character->transform().setPosition({-1, 0.5f, 0});
    s.steps(2);
    bool king = c.enemyNum == enemyController::kKingBlob;
    EXPECT_EQ(s.gc->progress.lives, c.invincible ? 3 : 2);
    EXPECT_EQ(s.dead(), !c.invincible);
    if (king) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->transform().position(), (Vec3{0, 1, -1}));
        EXPECT_EQ(s.gc->roster.enemies.size(), 1u);
        EXPECT_TRUE(s.effectsAt.empty());
        EXPECT_EQ(s.sharedAudio->oneShotCount(), 0);
    } else {
        EXPECT_FALSE(e);
        EXPECT_TRUE(s.gc->roster.enemies.empty());
        ASSERT_EQ(s.effectsAt.size(), 1u);
        EXPECT_GE(s.sharedAudio->oneShotCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EnemyContact,
    ::testing::Values(ContactCase{"hopper", 1, false}, ContactCase{"hopperInvincible", 1, true},
                      ContactCase{"roller", enemyController::kRoller, false},
                      ContactCase{"kingBlob", enemyController::kKingBlob, false},
                      ContactCase{"kingBlobInvincible", enemyController::kKingBlob, true}),
    [](const ::testing::TestParamInfo<ContactCase>& p) { return p.param.name; });

// Unlike a bullet kill, a death by contact shows its effect at the start of the hop, here block 4,
// and not at block 2 where the two meet.
TEST(EnemyContact, DeathEffectAppearsWhereTheLastHopBegan) {
    ActorScene s({.startBlock = 1});
    s.character->transform().setPosition({-1, 0.5f, 2});  // block 2
    auto& e = s.addEnemy(1, at(11), 1.0f);
    // 11 -> 7 -> 4 and into the character on block 2.
    s.steps(400);
    EXPECT_TRUE(s.gc->roster.enemies.empty());
    ASSERT_EQ(s.effectsAt.size(), 1u);
    EXPECT_LT(Vec3::distance(s.effectsAt[0], at(4)), 0.15f);
    EXPECT_EQ(s.gc->progress.lives, 2);
    (void)e;
}

// The enemy starts with health 2, doubled to 4, and one hit leaves 3. The hit restores the
// ordinary material, yet `isBuffed` stays true, so the look and the flag must not be taken for the
// same state. A hit that does not kill pays nothing.
TEST(EnemyBullet, HitCostsHealthAndAGoldenEnemyLosesItsLook) {
    ActorScene s({.startBlock = 1});
    s.gc->progress.score = 0;  // what the start block paid
    auto& e = s.addEnemy(1, at(8), 1.0f, 2);
    auto golden = engine::makeMaterial("golden", engine::Color{1, 0.8f, 0, 1});
    e.doubleHealth();
    auto* renderer = e.object().get<engine::MeshRenderer>();
    renderer->setSharedMaterial(golden);
    ASSERT_EQ(e.health, 4);
    engine::Ref<engine::Object> bullet(&s.fireBulletAt(at(8, 1)));
    s.steps(2);
    EXPECT_FALSE(bullet);
    EXPECT_EQ(e.health, 3);
    EXPECT_EQ(renderer->sharedMaterial(), s.enemyMaterial);
    EXPECT_TRUE(e.isBuffed());
    EXPECT_EQ(s.gc->progress.score, 0);
}

struct KillCase {
    const char* name;
    int enemyNum;
    int achKillBlob;
};

class EnemyBulletKill : public ::testing::TestWithParam<KillCase> {};

// The gold drop of 250 goes to the score, and the effect appears over the enemy's own block at
// height 0.5, not at its resting height. The achievement value becomes 1 for the king blob alone.
TEST_P(EnemyBulletKill, PaysItsGoldDropAndLeavesAnEffectWhereItIs) {
    const KillCase& c = GetParam();
    ActorScene s({.startBlock = 1});
    s.gc->progress.score = 0;  // what the start block paid
    auto& e = s.addEnemy(c.enemyNum, at(8), 1.0f, 1, 250);
    engine::Ref<enemyController> ref(e);
    s.fireBulletAt(at(8, 1), 3);
    s.steps(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(s.gc->progress.score, 250);
    EXPECT_TRUE(s.gc->roster.enemies.empty());
    ASSERT_EQ(s.effectsAt.size(), 1u);
    EXPECT_EQ(s.effectsAt[0], (Vec3{-1, 0.5f, 0}));
    EXPECT_EQ(s.sharedAudio->oneShotCount(), 1);
    EXPECT_EQ(s.world.prefs().getInt(vantor::keys::ACH_KillBlob), c.achKillBlob);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyBulletKill,
                         ::testing::Values(KillCase{"hopper", 1, 0},
                                           KillCase{"kingBlob", enemyController::kKingBlob, 1}),
                         [](const ::testing::TestParamInfo<KillCase>& p) { return p.param.name; });

// Health before and after the poison, and whether the buff survives it.
struct PoisonCase {
    int health, after;
    bool buffedAfter;
};

class EnemyPoison : public ::testing::TestWithParam<PoisonCase> {};

TEST_P(EnemyPoison, HalvesHealthUnlessItIsOne) {
    ActorScene s({.startBlock = 1});
    auto& e = s.addEnemy(1, at(8), 1.0f, GetParam().health);
    // Called for the buff flag only; the next line overwrites the doubled health with the row's
    // value.
    e.doubleHealth();
    e.health = GetParam().health;
    e.Poison();
    EXPECT_EQ(e.health, GetParam().after);
    EXPECT_EQ(e.isBuffed(), GetParam().buffedAfter);
}

// Halving rounds down, so 3 becomes 1. At health 1 nothing happens, and the buff stays as well.
INSTANTIATE_TEST_SUITE_P(Health, EnemyPoison,
                         ::testing::Values(PoisonCase{1, 1, true}, PoisonCase{2, 1, false},
                                           PoisonCase{3, 1, false}, PoisonCase{4, 2, false}));

TEST(EnemyMods, GoldenDoublesHealthAndSlowedDoublesTheWaitOnly) {
    ActorScene s({.startBlock = 1});
    auto& e = s.addEnemy(1, at(11), 0.9f, 3);
    e.doubleHealth();
    EXPECT_EQ(e.health, 6);
    EXPECT_TRUE(e.isBuffed());
    e.Slowed();
    EXPECT_FALSE(e.isBuffed());
    EXPECT_FLOAT_EQ(e.inputTime, 1.8f);
    // The hop's own duration does not follow the doubled input time. Only the gap between starts
    // grows, from 0.9 to 1.8 s.
    EXPECT_FLOAT_EQ(e.halfJumpTime(), 0.5f);
    std::vector<float> starts = runMoves(s, e, 2);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(starts[1] - starts[0], 1.81f, 0.011f);
}

// Frozen in mid-hop, an enemy keeps its velocity but stays where it is (there is no floor to
// land on: flying on, it would leave the play volume and die); released, however long the hold
// lasted, the hop carries on for the time it had left and lands on the next block. Settled where
// it hung, it would stand between the blocks, out of every line of fire, for the rest of the game.
TEST(EnemyFreeze, FrozenInMidHopStaysOverTheFieldAndLandsOnTheNextBlockAfterRelease) {
    ActorScene s({.startBlock = 1});
    auto& e = s.addEnemy(1, at(12), 1.0f);
    engine::Ref<enemyController> ref(e);
    while (!e.jumping) s.runner.frame();
    s.steps(3);
    e.freezeEnemy();
    auto* body = e.object().get<engine::RigidBody>();
    Vec3 v = body->velocity;
    // Guards the checks that follow: with a velocity near zero, staying in place would prove
    // nothing about the freeze.
    ASSERT_GT(v.lengthSquared(), 1.0f);
    Vec3 from = e.transform().position();
    s.steps(300);  // six seconds, as a freeze pickup lasts
    ASSERT_TRUE(ref);
    EXPECT_EQ(body->velocity, v);
    EXPECT_EQ(e.transform().position(), from);
    EXPECT_TRUE(e.jumping);
    EXPECT_EQ(s.gc->roster.enemies.size(), 1u);

    float released = s.now();
    e.unFreezeEnemy();
    // Release also restarts the two-second wait, so the next hop does not follow at once however
    // long the enemy was held.
    EXPECT_FLOAT_EQ(e.nextMoveTime(), released + 2);
    // Still in the hop two steps after release, so it was not settled where it hung.
    s.steps(2);
    EXPECT_TRUE(e.jumping);
    s.steps(30);
    EXPECT_FALSE(e.jumping);
    Vec3 landed = e.transform().position();
    EXPECT_NEAR(landed.x, at(8).x, 0.1f);
    EXPECT_NEAR(landed.z, at(8).z, 0.1f);
    EXPECT_FLOAT_EQ(landed.y, enemyController::kRestHeight);
}

TEST(EnemyFreeze, ReleasedBeforeTheTurnTheHopCarriesOnToTheNextBlock) {
    ActorScene s({.startBlock = 1});
    auto& e = s.addEnemy(1, at(12), 1.0f);
    while (!e.jumping) s.runner.frame();
    s.steps(3);
    e.freezeEnemy();
    // Only 0.1 s, so the hop's turning time has not yet passed at release; the previous test holds
    // the enemy far beyond it.
    s.steps(5);
    e.unFreezeEnemy();
    s.steps(30);
    EXPECT_FALSE(e.jumping);
    EXPECT_EQ(blockOf(e), 8);
}

TEST(EnemyFreeze, FrozenWaitingEnemyMakesNoMove) {
    ActorScene s({.startBlock = 1});
    auto& e = s.addEnemy(1, at(12), 1.0f);
    e.freezeEnemy();
    // Six seconds, well past the moment the first hop was due. That hop must not be made up for on
    // release.
    s.steps(300);
    EXPECT_EQ(e.transform().position(), at(12));
    e.unFreezeEnemy();
    // 1.98 s after release, just inside the fresh two-second wait. The 30 steps after that leave
    // time for one hop to land.
    s.steps(99);
    EXPECT_EQ(e.transform().position(), at(12));
    s.steps(30);
    EXPECT_EQ(blockOf(e), 8);
}

struct BoundsCase {
    Vec3 position;
    bool killed;
};

class EnemyBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(EnemyBounds, OutsideThePlayVolumeIsKilled) {
    ActorScene s({.startBlock = 1});
    s.gc->progress.score = 0;  // what the start block paid
    engine::Ref<enemyController> e(&s.addEnemy(1, at(8)));
    e->transform().setPosition(GetParam().position);
    // Called directly, so the check is tested without a step that could move the enemy first. The
    // kill takes effect at once: the reference is empty on the next line.
    e->checkIfOutOfBounds();
    EXPECT_EQ(!e, GetParam().killed);
    EXPECT_EQ(s.gc->roster.enemies.empty(), GetParam().killed);
    // Leaving the board pays no gold, unlike a kill by a bullet.
    EXPECT_EQ(s.gc->progress.score, 0);
}

// The rows bracket the limits on both sides: x near 6, z near 5 and y near 10, in the positive and
// the negative direction.
INSTANTIATE_TEST_SUITE_P(
    Volume, EnemyBounds,
    ::testing::Values(BoundsCase{{5.5f, 0.8f, 0}, false}, BoundsCase{{6.5f, 0.8f, 0}, true},
                      BoundsCase{{-5.9f, 0.8f, 0}, false}, BoundsCase{{-6.1f, 0.8f, 0}, true},
                      BoundsCase{{0, 0.8f, 4.9f}, false}, BoundsCase{{0, 0.8f, 5.1f}, true},
                      BoundsCase{{0, 0.8f, -4.9f}, false}, BoundsCase{{0, 0.8f, -5.1f}, true},
                      BoundsCase{{0, 9.9f, 0}, false}, BoundsCase{{0, 10.1f, 0}, true},
                      BoundsCase{{0, -9.9f, 0}, false}, BoundsCase{{0, -10.1f, 0}, true}));

TEST(EnemyBounds, ControllersFrameLoopRemovesAnEnemyThatLeft) {
    ActorScene s({.startBlock = 1});
    engine::Ref<enemyController> e(&s.addEnemy(1, at(8)));
    e->transform().setPosition({7, 0.8f, 0});
    s.steps(1);
    EXPECT_FALSE(e);
    EXPECT_TRUE(s.gc->roster.enemies.empty());
}

// Where an enemy stands and where it must end up. Rows with a single allowed result repeat it in
// `orElse`.
struct AwayCase {
    Vec3 from;
    Vec3 to;  // for block 1 and 5 either of two
    Vec3 orElse;
};

class EnemyMoveAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(EnemyMoveAway, ClearsTheBlocksNextToTheRespawnPoint) {
    ActorScene s({.startBlock = 1});
    auto& e = s.addEnemy(1, at(8));
    e.transform().setPosition(GetParam().from);
    e.moveAwayFromStart();
    Vec3 p = e.transform().position();
    EXPECT_TRUE(p == GetParam().to || p == GetParam().orElse) << p.x << ", " << p.y << ", " << p.z;
}

// Blocks 2 and 3 are cleared outwards to the row below, blocks 1 and 5 to block 8 or 9. Height is
// carried over unchanged, as the 0.7 row shows. The last row is half a unit off block 3 and so is
// not moved.
INSTANTIATE_TEST_SUITE_P(Blocks, EnemyMoveAway,
                         ::testing::Values(AwayCase{{-1, 0.8f, 2}, {-2, 0.8f, 1}, {-2, 0.8f, 1}},
                                           AwayCase{{1, 0.7f, 2}, {2, 0.7f, 1}, {2, 0.7f, 1}},
                                           AwayCase{{0, 0.8f, 3}, {-1, 0.8f, 0}, {1, 0.8f, 0}},
                                           AwayCase{{0, 0.8f, 1}, {-1, 0.8f, 0}, {1, 0.8f, 0}},
                                           // Elsewhere it stays.
                                           AwayCase{{-2, 0.8f, 1}, {-2, 0.8f, 1}, {-2, 0.8f, 1}},
                                           AwayCase{{-1, 0.8f, 0}, {-1, 0.8f, 0}, {-1, 0.8f, 0}},
                                           AwayCase{
                                               {1.5f, 0.8f, 2}, {1.5f, 0.8f, 2}, {1.5f, 0.8f, 2}}));

// Caught in mid-hop by a lost life, an enemy is put down at rest on the block it is moved to,
// and moves on from there along the blocks after the release.
TEST(EnemyMoveAway, AHopUnderWayEndsOnTheBlockItIsPutOn) {
    ActorScene s({.startBlock = 13});
    auto& e = s.addEnemy(1, at(2), 1.0f);
    while (!e.jumping) s.runner.frame();
    s.steps(3);
    e.freezeEnemy();
    // Ends the hop for good although the enemy is frozen. If only the position changed, the rest
    // of the hop would carry it off its new block after release.
    e.moveAwayFromStart();
    Vec3 put = e.transform().position();
    EXPECT_FALSE(e.jumping);
    EXPECT_FLOAT_EQ(put.y, enemyController::kRestHeight);
    // Whole coordinates mean a block's centre, whichever block it was moved to.
    EXPECT_EQ(std::fmod(put.x, 1.0f), 0.0f);
    EXPECT_EQ(std::fmod(put.z, 1.0f), 0.0f);
    s.steps(150);
    EXPECT_EQ(e.transform().position(), put);
    e.unFreezeEnemy();
    std::vector<float> starts = runMoves(s, e, 1);
    ASSERT_EQ(starts.size(), 1u);
    Vec3 next = e.transform().position();
    // One unit in both x and z is a regular diagonal hop, so the enemy is back on the grid of
    // blocks.
    EXPECT_NEAR(std::fabs(next.x - put.x), 1.0f, 0.1f);
    EXPECT_NEAR(std::fabs(next.z - put.z), 1.0f, 0.1f);
}

// No steps run, so the sign of x comes from the move alone: negative is block 8, positive block 9.
// With equal chances, 5 or fewer of 40 on a given side happens less than once in a million runs.
TEST(EnemyMoveAway, BlockOneOrFiveGoesEitherWay) {
    ActorScene s({.startBlock = 1});
    int left = 0, right = 0;
    for (int i = 0; i < 40; ++i) {
        auto& e = s.addEnemy(1, at(1));
        e.moveAwayFromStart();
        left += e.transform().position().x < 0;
        right += e.transform().position().x > 0;
    }
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
}

}  // namespace
}  // namespace actortest
