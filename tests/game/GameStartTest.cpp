/*
 * Checks what the first frame of a game sets up: labels, timers, sound, portal, mode and time
 * scale. Saved values must be written before startGame, which loads the scene, finds its parts
 * again and runs that one frame. A test that has to change the scene before the start calls
 * loadGame and runs the frame itself.
 */
#include <gtest/gtest.h>

#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class GameStart : public GameFixture {};

TEST_F(GameStart, ReadsTheSavedValuesIntoTheLabels) {
    world.prefs().setInt("gold", 420);
    world.prefs().setInt("highScore", 9876);
    world.prefs().setInt("lives", 5);
    startGame();
    EXPECT_EQ(gc->progress.gold, 420);
    EXPECT_EQ(goldText->text, "Gold 420");
    EXPECT_EQ(highScoreText->text, "High Score 9876");
    // The start block was coloured in the first frame.
    EXPECT_EQ(scoreText->text, "Score 50");
    EXPECT_EQ(gc->progress.lives, 5);
    EXPECT_EQ(heartsShown(), 5);
    EXPECT_EQ(gc->progress.level, 1);
    EXPECT_EQ(gc->progress.multiplier, 1);
    for (auto& label : powerUpTexts) EXPECT_FALSE(shown(label.get()));
    EXPECT_FALSE(panelShown(ready));
    EXPECT_FALSE(panelShown(go));
    EXPECT_FALSE(shown(restartButton.get()));
    EXPECT_FALSE(shown(menuButton.get()));
    EXPECT_EQ(gc->scene.startingRot, engine::Quat::yaw(vantor::playfield::startHeading));
}

TEST_F(GameStart, TimersStartFromTheClock) {
    startGame();
    float start = world.now();
    EXPECT_FLOAT_EQ(gc->spawning.enemySpawnRate, 3);
    // The first enemy comes between one and two spawn intervals after the start, so 3 to 6
    // seconds. The clock is read after the first frame, hence the small allowance at the lower
    // end.
    EXPECT_GE(gc->spawning.enemyNextSpawn, start + 3 - 0.05f);
    EXPECT_LE(gc->spawning.enemyNextSpawn, start + 6);
    EXPECT_NEAR(gc->spawning.itemSpawnNext, start + 7, 0.05f);
    EXPECT_FLOAT_EQ(gc->spawning.itemSpawnTime, 7);
}

TEST_F(GameStart, MusicPlaysQuietlyWhenSoundIsOn) {
    loadGame();
    // The scene already makes its music source loop; cleared, it shows that the start loops
    // the music itself.
    auto sources = controllerObject->getAll<engine::AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    // Must happen between the load and the first frame; startGame would leave no gap for it.
    sources[1]->loop = false;
    frames(1);
    ASSERT_EQ(gc->scene.sounds.size(), 2u);
    EXPECT_FALSE(gc->scene.sounds[0]->mute);
    EXPECT_EQ(gc->scene.sounds[0]->clip, gc->scene.collectSound);
    EXPECT_EQ(gc->scene.sounds[1]->clip, gc->scene.BGM);
    EXPECT_TRUE(gc->scene.sounds[1]->loop);
    EXPECT_FLOAT_EQ(gc->scene.sounds[1]->volume, 0.2f);
    EXPECT_TRUE(gc->scene.sounds[1]->isPlaying());
}

TEST_F(GameStart, WithSoundOffTheEffectsAreMutedAndNoMusicStarts) {
    world.prefs().setInt("volume", 0);
    startGame();
    EXPECT_TRUE(gc->scene.sounds[0]->mute);
    EXPECT_FALSE(gc->scene.sounds[1]->isPlaying());
}

TEST_F(GameStart, ThePortalShowsExactlyWhenTheTeleporterIsOwned) {
    struct Case {
        int saved;
        bool shown;
    };
    // Only a saved 1 counts as owned; 2 guards against a test for any non-zero value. Each
    // startGame loads the scene afresh, so the value is read again and portal refers to the new
    // object.
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        world.prefs().setInt("Teleporter", c.saved);
        startGame();
        EXPECT_EQ(portal->activeSelf(), c.shown) << c.saved;
    }
}

TEST_F(GameStart, TheModeComesFromTheHolder) {
    startGame(GameMode::levelMode);
    EXPECT_EQ(gc->progress.currentGameMode, GameMode::levelMode);
    // Going back to the default shows that the mode is read at each start and not kept from the
    // last game.
    startGame(GameMode::defaultMode);
    EXPECT_EQ(gc->progress.currentGameMode, GameMode::defaultMode);
}

TEST_F(GameStart, ItSetsTheTimeScaleBackToOne) {
    world.setTimeScale(0);
    startGame();
    EXPECT_FLOAT_EQ(world.timeScale(), 1);
}

}  // namespace
}  // namespace gametest
