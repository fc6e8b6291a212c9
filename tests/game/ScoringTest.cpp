/*
 * Checks how touched blocks, kills and gold change the score, the saved counters and the on-screen
 * labels of a running game. The start block is already coloured when a test body begins, so one
 * touch and 50 points are in place before it acts. One test lands on a block through a real tap;
 * the others that change the score call counter, addScore or addGold directly and compare with a
 * value read beforehand.
 */
#include <gtest/gtest.h>

#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class Scoring : public GameFixture {
protected:
    void SetUp() override {
        startGame();
        holdSpawns();
    }
};

TEST_F(Scoring, TheCharacterStandingOnTheStartBlockColoursIt) {
    EXPECT_TRUE(gc->progress.touched[0]);
    EXPECT_EQ(gc->progress.numTouched, 1);
    EXPECT_EQ(gc->progress.score, 50);
    EXPECT_EQ(blocks[0]->displayedColor(), palette(7));
}

TEST_F(Scoring, LandingOnABlockScoresFiftyAndColoursIt) {
    int before = gc->progress.score;
    // The character faces down-left at the start, so a bottom-left tap hops onto block 2.
    runner.tap(headless::Quarter::BottomLeft);
    seconds(0.5);
    EXPECT_EQ(gc->progress.playerBlock, 2);
    EXPECT_TRUE(gc->progress.touched[1]);
    EXPECT_EQ(gc->progress.score, before + 50);
    EXPECT_EQ(blocks[1]->displayedColor(), palette(7));
    // The start block was touch one and this landing is touch two.
    EXPECT_EQ(pref("ACH_TouchVal"), 2);
    EXPECT_EQ(scoreText->text, "Score " + std::to_string(gc->progress.score));
}

TEST_F(Scoring, BelowLevelTenASecondTouchAddsNothingButIsCounted) {
    gc->progress.level = 9;
    int touches = pref("ACH_TouchVal");
    int before = gc->progress.score;
    gc->counter(4);
    gc->counter(4);
    EXPECT_EQ(gc->progress.score, before + 50);
    // The start block makes 1 and the first call 2; the repeat leaves it there.
    EXPECT_EQ(gc->progress.numTouched, 2);
    EXPECT_FALSE(gc->progress.touched2[4]);
    EXPECT_EQ(pref("ACH_TouchVal"), touches + 2);
}

TEST_F(Scoring, FromLevelTenTheSecondTouchScoresAHundredAndAThirdNothing) {
    gc->progress.level = 10;
    int touches = pref("ACH_TouchVal");
    int before = gc->progress.score;
    gc->counter(4);
    EXPECT_EQ(gc->progress.score, before + 50);
    gc->counter(4);
    EXPECT_EQ(gc->progress.score, before + 150);
    EXPECT_TRUE(gc->progress.touched2[4]);
    gc->counter(4);
    EXPECT_EQ(gc->progress.score, before + 150);
    // Start block 1, first touch 2, second touch 3: a scoring second touch counts here too.
    EXPECT_EQ(gc->progress.numTouched, 3);
    EXPECT_EQ(pref("ACH_TouchVal"), touches + 3);
}

TEST_F(Scoring, BlockAndKillPointsFollowTheMultiplier) {
    gc->progress.multiplier = 2;
    int before = gc->progress.score;
    gc->counter(5);
    EXPECT_EQ(gc->progress.score, before + 100);
    gc->addScore(150);
    // The block gave 50 * 2 = 100 and the direct points 150 * 2 = 300, so 400 together.
    EXPECT_EQ(gc->progress.score, before + 400);
}

TEST_F(Scoring, GoldCountsAKillAddsATenthAsPointsAndIsSavedAtOnce) {
    world.prefs().setInt("gold", 40);
    gc->progress.multiplier = 2;
    int before = gc->progress.score;
    int goldShown = gc->progress.gold;
    gc->addGold(25);
    EXPECT_EQ(pref("ACH_KillsVal"), 1);
    EXPECT_EQ(gc->progress.gold, goldShown + 25);
    EXPECT_EQ(gc->progress.score, before + 2 * 2);  // 25 / 10 = 2, doubled
    // The stored 40 grows by the plain 25; the multiplier does not reach gold.
    EXPECT_EQ(pref("gold"), 65);
    EXPECT_EQ(goldText->text, "Gold 65");
}

TEST_F(Scoring, TheScoreLabelFollowsTheScoreEachFrame) {
    gc->addScore(700);
    // addScore leaves the label alone, so the old text must still stand until a frame runs.
    EXPECT_NE(scoreText->text, "Score " + std::to_string(gc->progress.score));
    frames(1);
    EXPECT_EQ(scoreText->text, "Score " + std::to_string(gc->progress.score));
    EXPECT_EQ(gc->labels.oldScore, gc->progress.score);
}

TEST_F(Scoring, AnIndexOutsideThePlayfieldIsCountedButScoresNothing) {
    int before = gc->progress.score;
    gc->counter(15);
    gc->counter(-1);
    EXPECT_EQ(gc->progress.score, before);
    EXPECT_EQ(pref("ACH_TouchVal"), 3);
}

}  // namespace
}  // namespace gametest
