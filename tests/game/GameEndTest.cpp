/*
 * Plays out the end of a game and checks the messages, the panels and what is saved. Each test
 * starts from saved records of 5000 points and level 4 with 300 gold, written before startGame so
 * that the game finds them. endWith sets the score and level and takes the last life; the tests
 * then advance time, since the messages follow one another at one-second intervals, and compare
 * panels and preferences at each stage.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class GameEnd : public GameFixture {
protected:
    void SetUp() override {
        world.prefs().setInt("highScore", 5000);
        world.prefs().setInt("highLevel", 4);
        world.prefs().setInt("gold", 300);
        startGame();
        holdSpawns();
    }
    void endWith(int score, int level) {
        gc->progress.score = score;
        gc->progress.level = level;
        // With one life left, killPlayer ends the game instead of just costing a life.
        gc->progress.lives = 1;
        gc->killPlayer();
    }
};

TEST_F(GameEnd, NewRecordsAreShownOneMessageASecondAndSaved) {
    addEnemy(13);
    addEnemy(14);
    endWith(6234, 7);
    EXPECT_TRUE(gc->progress.gameEnded);
    EXPECT_EQ(pref("ACH_GamesVal"), 1);
    EXPECT_FALSE(player);
    EXPECT_EQ(liveEnemies(), 0);
    EXPECT_EQ(gc->roster.enemies.size(), 2u);  // the list keeps its handles
    EXPECT_EQ(ready->text, "Game Over");
    EXPECT_TRUE(panelShown(ready));

    // The extra hundredth puts this check just past the change of message, and the whole seconds
    // that follow keep that margin.
    seconds(1.01);
    EXPECT_EQ(ready->text, "New High Score! 6234");
    EXPECT_EQ(go->text, "Score 6234");
    EXPECT_FALSE(panelShown(go));
    EXPECT_EQ(pref("highScore"), 6234);
    seconds(1);
    EXPECT_EQ(ready->text, "New Level reached! 7");
    EXPECT_EQ(pref("highLevel"), 7);
    seconds(1);
    EXPECT_FALSE(panelShown(ready));
    EXPECT_TRUE(panelShown(go));
    seconds(1);
    // The payout is a tenth of the score, rounded down: 6234 gives 623, which brings the saved 300
    // to 923.
    EXPECT_EQ(ready->text, "Gold 623");
    EXPECT_TRUE(panelShown(ready));
    EXPECT_FALSE(panelShown(go));
    EXPECT_EQ(pref("gold"), 300 + 623);
    EXPECT_EQ(goldText->text, "Gold 923");
    EXPECT_EQ(gc->progress.gold, 623);
    EXPECT_FALSE(shown(restartButton.get()));
    seconds(1);
    EXPECT_EQ(ready->text, "Play Again?");
    EXPECT_TRUE(shown(restartButton.get()));
    EXPECT_TRUE(shown(menuButton.get()));
}

// Neither 1234 points nor level 2 beats the saved records, so both record messages drop out and
// everything after them comes two seconds earlier.
TEST_F(GameEnd, WithoutRecordsTheScoreFollowsGameOverAfterOneSecond) {
    endWith(1234, 2);
    seconds(1.01);
    EXPECT_FALSE(panelShown(ready));
    EXPECT_TRUE(panelShown(go));
    EXPECT_EQ(go->text, "Score 1234");
    seconds(1);
    EXPECT_EQ(ready->text, "Gold 123");
    EXPECT_EQ(pref("gold"), 423);
    EXPECT_EQ(pref("highScore"), 5000);
    EXPECT_EQ(pref("highLevel"), 4);
    seconds(1);
    EXPECT_EQ(ready->text, "Play Again?");
}

TEST_F(GameEnd, MidasTouchDoublesTheEndGold) {
    own(vantor::Ability::MidasTouch);
    endWith(1234, 2);
    // At 2.5 seconds the gold message is up and "Play Again?" is still half a second away. The
    // tenth of 1234 is 123, doubled to 246.
    seconds(2.5);
    EXPECT_EQ(ready->text, "Gold 246");
    EXPECT_EQ(pref("gold"), 300 + 246);
}

TEST_F(GameEnd, CoinGoldIsSavedWhenCollectedAndNotPaidAgain) {
    // The 50 gold reaches the preferences at once, 300 to 350. The end then adds only the tenth of
    // the score, 100, and not the 50 a second time.
    gc->addGold(50);
    EXPECT_EQ(pref("gold"), 350);
    endWith(1000, 1);  // 1000 + the 5 points of the coin
    seconds(3);
    EXPECT_EQ(pref("gold"), 350 + 100);
}

TEST_F(GameEnd, SavedSumsAndTheScoreStopAtTheLimitInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    world.prefs().setInt("gold", kMax);
    world.prefs().setInt("ACH_TouchVal", kMax);
    world.prefs().setInt("ACH_KillsVal", kMax);
    // Starting 20 below the limit, a larger gain would overflow int if the sum were not held at
    // the maximum.
    gc->progress.score = kMax - 20;
    gc->counter(4);
    EXPECT_EQ(gc->progress.score, kMax);
    EXPECT_EQ(pref("ACH_TouchVal"), kMax);
    gc->addGold(100);
    EXPECT_EQ(pref("gold"), kMax);
    EXPECT_EQ(pref("ACH_KillsVal"), kMax);
    gc->addScore(kMax);
    EXPECT_EQ(gc->progress.score, kMax);

    endWith(kMax, 3);
    seconds(4);
    EXPECT_EQ(pref("highScore"), kMax);
    EXPECT_EQ(pref("gold"), kMax);
    EXPECT_EQ(goldText->text, "Gold " + std::to_string(kMax));
}

TEST_F(GameEnd, TheLastLifeLeavesNoHeartLit) {
    // Without a lit heart at the start, the zero at the end would prove nothing.
    ASSERT_GT(heartsShown(), 0);
    endWith(100, 1);
    frames(1);
    EXPECT_EQ(heartsShown(), 0);
}

TEST_F(GameEnd, TheFrameLoopStopsForGood) {
    endWith(100, 1);
    gc->addScore(500);
    // Makes a spawn due at once, so the zero count below shows that the loop no longer acts on it.
    // The score label likewise keeps its old text although the score has grown by 500.
    gc->spawning.enemyNextSpawn = 0;
    seconds(10);
    EXPECT_NE(scoreText->text, "Score " + std::to_string(gc->progress.score));
    EXPECT_EQ(gc->spawning.enemiesSpawned, 0);
    EXPECT_EQ(pref("ACH_GamesVal"), 1);
}

TEST_F(GameEnd, LivesRunningOutOutsideADeathAlsoEndTheGame) {
    // Sets the counter directly, without killPlayer, so it is the next frame that has to notice
    // the game is over.
    gc->progress.lives = 0;
    frames(1);
    EXPECT_TRUE(gc->progress.gameEnded);
    EXPECT_EQ(pref("ACH_GamesVal"), 1);
}

}  // namespace
}  // namespace gametest
