/*
 * Checks the decisions AutoPlayer makes from a plain snapshot of the game, with no world running.
 * The helpers build that snapshot from block numbers and turn the chosen hop back into a block
 * number, so most tests compare places rather than directions. A walk is made by feeding each
 * landing into the next view.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/Playfield.h"
#include "game/gameplay/AutoPlayer.h"

namespace vantor {
namespace {

using Hop = AutoPlayer::Hop;

AutoPlayer::View viewAt(int block, Hop facing = Hop::downLeft) {
    AutoPlayer::View view;
    view.playerBlock = block;
    view.facing = facing;
    return view;
}

// Places an enemy at the block's centre. The default zero velocity means it stands there; the
// tests give a velocity for one that is in mid-hop.
AutoPlayer::EnemyView enemyOn(int block, float vx = 0, float vz = 0) {
    engine::Vec3 c = playfield::blockCentre(block);
    return {c.x, c.z, vx, vz};
}

// A decision to stay is reported as the current block, so a result that differs from the start
// proves that a hop was made.
int landing(const AutoPlayer::View& view) {
    AutoPlayer::Decision d = AutoPlayer::decide(view);
    return d.hop == Hop::none ? view.playerBlock : AutoPlayer::destination(view.playerBlock, d.hop);
}

TEST(AutoPlayer, NeverHopsOffThePlayfieldWhateverIsWanted) {
    for (int block = 1; block <= 15; ++block) {
        for (int wanted = 1; wanted <= 15; ++wanted) {
            AutoPlayer::View view = viewAt(block);
            view.wanted[static_cast<std::size_t>(wanted - 1)] = true;
            // An enemy next door pushes it to flee: still never over the edge.
            if (int near = AutoPlayer::destination(block, Hop::upRight))
                view.enemies.push_back(enemyOn(near));
            AutoPlayer::Decision d = AutoPlayer::decide(view);
            if (d.hop == Hop::none) continue;
            // destination gives 0 for a hop that leaves the playfield, which is why 0 is the one
            // value ruled out here.
            EXPECT_NE(AutoPlayer::destination(block, d.hop), 0)
                << "from " << block << " wanting " << wanted;
        }
    }
}

TEST(AutoPlayer, WalksTheShortestWayToABlockThatNeedsColour) {
    AutoPlayer::View view = viewAt(1);
    view.wanted[12] = true;  // block 13, four hops down
    int block = 1;
    for (int hop = 0; hop < 4; ++hop) {
        // Only the block is updated between hops. Block 13 lies four rows below block 1 and a hop
        // changes the row by one, so a single wasted hop would miss it.
        view.playerBlock = block;
        block = landing(view);
    }
    EXPECT_EQ(block, 13);
}

TEST(AutoPlayer, KeepsOffBlocksWhereEnemiesStandOrLand) {
    struct Case {
        const char* name;
        AutoPlayer::EnemyView enemy;
    };
    engine::Vec3 b8 = playfield::blockCentre(8);
    const Case cases[] = {
        {"standing on it", enemyOn(8)},
        // Halfway from block 13 up-left onto block 8.
        {"landing on it", {b8.x + 0.5f, b8.z - 0.5f, -3.9f, 3.9f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutoPlayer::View view = viewAt(4);
        view.wanted[7] = true;  // block 8, one hop down-right
        view.enemies.push_back(c.enemy);
        EXPECT_NE(landing(view), 8);
    }
}

TEST(AutoPlayer, StepsAwayFromAnEnemyNextDoor) {
    AutoPlayer::View view = viewAt(5);
    view.enemies.push_back(enemyOn(8));  // down-left of block 5
    int next = landing(view);
    // Both checks are needed: the first rules out staying put, the second rules out hopping onto
    // the enemy.
    EXPECT_NE(next, 5);
    EXPECT_NE(next, 8);
}

TEST(AutoPlayer, OnceTheBlocksAreDoneItTurnsToShootDownADiagonal) {
    AutoPlayer::View view = viewAt(1, Hop::upLeft);
    // Blocks 1 and 11 lie on the same down-left diagonal, so turning that way from up-left lines
    // up the shot without a hop.
    view.enemies.push_back(enemyOn(11));  // three hops down-left, far enough to wait for
    AutoPlayer::Decision d = AutoPlayer::decide(view);
    EXPECT_EQ(d.hop, Hop::none);
    EXPECT_EQ(d.face, Hop::downLeft);
}

TEST(AutoPlayer, NamesTheArrowKeysAndReadsTheHeading) {
    EXPECT_EQ(std::string(AutoPlayer::keyFor(Hop::upRight)), "up");
    EXPECT_EQ(std::string(AutoPlayer::keyFor(Hop::downLeft)), "down");
    EXPECT_EQ(std::string(AutoPlayer::keyFor(Hop::upLeft)), "left");
    EXPECT_EQ(std::string(AutoPlayer::keyFor(Hop::downRight)), "right");
    // Headings are in degrees, with the four hops at odd multiples of 45. -135 and 225 are the
    // same heading, and 44, -46 and 136 show that a value slightly off is rounded to the nearest
    // hop.
    EXPECT_EQ(AutoPlayer::facingOf(-135), Hop::downLeft);
    EXPECT_EQ(AutoPlayer::facingOf(225), Hop::downLeft);
    EXPECT_EQ(AutoPlayer::facingOf(44), Hop::upRight);
    EXPECT_EQ(AutoPlayer::facingOf(-46), Hop::upLeft);
    EXPECT_EQ(AutoPlayer::facingOf(136), Hop::downRight);
}

}  // namespace
}  // namespace vantor
