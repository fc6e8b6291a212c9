/*
 * Drives a running game through the end of one level and the start of the next: the touch target,
 * the wait for enemies, the bonus, spawn times, block colours, the return to the start block and
 * the Lone Ranger ability. The tests start the game with spawns held, then either touch blocks
 * through the controller's counter, write the shared progress and spawning fields, or call
 * LevelBeaten directly. Frames are stepped afterwards because the controller acts on these fields
 * only as time runs. By the touch path a level takes two frames to end: the first sets allTouched,
 * the second finds no enemy left and beats the level.
 */
#include <gtest/gtest.h>

#include "game/gameplay/LevelRules.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class LevelFlow : public GameFixture {
protected:
    // Called by the tests themselves rather than from SetUp, since the mode differs between them;
    // one test also calls it twice to play both modes in the same world.
    void start(GameMode mode = GameMode::defaultMode) {
        startGame(mode);
        holdSpawns();
    }
    void colourAll() {
        for (int i = 0; i < 15; ++i) gc->counter(i);
    }
};

TEST_F(LevelFlow, FifteenFirstTouchesBeatLevelNine) {
    start();
    gc->progress.level = 9;
    colourAll();
    // Read after the touches, so that the difference checked below holds the level bonus and not
    // the points for colouring.
    int before = gc->progress.score;
    frames(1);  // target reached
    frames(1);  // field clear: beaten
    EXPECT_EQ(gc->progress.level, 10);
    EXPECT_EQ(gc->progress.score, before + 1000);
    EXPECT_EQ(gc->progress.numTouched, 0);
    EXPECT_FALSE(gc->progress.allTouched);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Info, "level 9 beaten!"));
}

TEST_F(LevelFlow, AtLevelTenEveryBlockMustBeColouredTwice) {
    start();
    gc->progress.level = 10;
    colourAll();
    // Two frames are enough to beat a level whose target is met, so still being at level 10 means
    // that 15 blocks coloured once fall short of the target of 30.
    frames(2);
    EXPECT_EQ(gc->progress.level, 10);
    EXPECT_FALSE(gc->progress.allTouched);
    colourAll();
    // Has to be checked before the next frames, because beating the level sets the count back to
    // 0.
    EXPECT_EQ(gc->progress.numTouched, 30);
    frames(2);
    EXPECT_EQ(gc->progress.level, 11);
}

TEST_F(LevelFlow, TargetWithEnemiesLeftWaitsForTheLastEnemyAndHoldsSpawns) {
    start();
    auto enemy = addEnemy(13);
    colourAll();
    // One frame only sets allTouched; the enemy on the roster then keeps the following frames from
    // beating the level.
    frames(1);
    ASSERT_TRUE(gc->progress.allTouched);

    // Overdue spawn and item times do nothing while the target is reached.
    gc->spawning.enemyNextSpawn = 0;
    gc->spawning.itemSpawnNext = world.now();
    // LivesTest uses the same rate and an overdue item time to make a multiplier appear, so
    // finding none here shows that no item was drawn.
    world.prefs().setInt("multiplierSpawnRate", 99);
    int attempts = gc->spawning.enemiesSpawned;
    seconds(10);
    EXPECT_EQ(gc->progress.level, 1);
    EXPECT_EQ(gc->spawning.enemiesSpawned, attempts);
    EXPECT_EQ(countNamed(gc->scene.multiplierObj->name), 0);

    enemy->KillEnemy();
    // Read after the kill, so that points paid for the enemy cannot blur the bonus of 1000.
    int before = gc->progress.score;
    // A single frame is enough this time: allTouched is already set and only the last enemy was
    // missing.
    frames(1);
    EXPECT_EQ(gc->progress.level, 2);
    EXPECT_EQ(gc->progress.score, before + 1000);
}

TEST_F(LevelFlow, TheLevelBonusIsNotMultiplied) {
    start();
    gc->progress.multiplier = 2;
    // Makes 14 touches, slots 1 to 14. The level still has to end, so the test relies on slot 0
    // having been counted without this loop.
    for (int i = 1; i < 15; ++i) gc->counter(i);
    int before = gc->progress.score;
    frames(2);
    // With the multiplier at 2, a multiplied bonus would show up as 2000.
    EXPECT_EQ(gc->progress.score, before + 1000);
}

TEST_F(LevelFlow, ANewLevelSetsTheEnemyRateAndNextSpawnTime) {
    start();
    colourAll();
    frames(2);
    ASSERT_EQ(gc->progress.level, 2);
    EXPECT_FLOAT_EQ(gc->spawning.enemySpawnRate, vantor::levelRules::enemySpawnRate(2));
    EXPECT_EQ(gc->spawning.enemiesSpawned, 0);
    // The time was set during the frames above, so the clock may have moved on a little, hence the
    // 0.05 s of slack. At level 2 the rate is about 2.946 s, and the accepted window runs from
    // about 2.896 to 5.946 s from now.
    EXPECT_GE(gc->spawning.enemyNextSpawn, world.now() + gc->spawning.enemySpawnRate - 0.05f);
    EXPECT_LE(gc->spawning.enemyNextSpawn, world.now() + gc->spawning.enemySpawnRate + 3);
}

TEST_F(LevelFlow, EndlessModeStartsOnPaletteEntriesSixAndSeven) {
    start();
    for (auto& block : blocks) {
        EXPECT_EQ(block->levelColor, palette(6));
        EXPECT_EQ(block->nextLevelColor, palette(7));
    }
    // Untouched blocks still show their scene material until first touched.
    EXPECT_EQ(blocks[14]->displayedColor(), vantor::gamePalette::levelModeUntouched);
}

// At each level's start, in both modes, the level label shows the level's number for a moment.
TEST_F(LevelFlow, TheLevelLabelShowsEachLevelAtItsStart) {
    for (GameMode mode : {GameMode::defaultMode, GameMode::levelMode}) {
        SCOPED_TRACE(int(mode));
        start(mode);
        EXPECT_TRUE(shown(levelText.get()));
        EXPECT_EQ(levelText->text, "Level 1");
        seconds(3);
        EXPECT_FALSE(shown(levelText.get()));
        gc->LevelBeaten();
        frames(1);
        EXPECT_TRUE(shown(levelText.get()));
        EXPECT_EQ(levelText->text, "Level 2");
        // A level beaten while the last one's number shows: the new number stays its time.
        seconds(2);
        gc->LevelBeaten();
        // This is 3 s after level 2 began, when its own label would be gone, while level 3's label
        // is only 1 s old. Two more seconds make it 3 s old as well, and it hides.
        seconds(1);
        EXPECT_TRUE(shown(levelText.get()));
        EXPECT_EQ(levelText->text, "Level 3");
        seconds(2);
        EXPECT_FALSE(shown(levelText.get()));
    }
}

TEST_F(LevelFlow, EndlessModePaletteOfLevelsTwoFiveAndFourteen) {
    start();
    struct Expect {
        int level, untouched, touched;
    };
    // The untouched entry is (level + 5) mod 10 and the touched one (level + 6) mod 10: level 14
    // gives 19 and 20, so 9 and 0. Entries must be in rising order and start above level 1,
    // because the loop below only counts up and would never end on a level it had passed.
    std::vector<Expect> expected{{2, 7, 8}, {5, 0, 1}, {14, 9, 0}};
    std::size_t next = 0;
    while (next < expected.size()) {
        gc->LevelBeaten();
        if (gc->progress.level == expected[next].level) {
            for (auto& block : blocks) {
                EXPECT_EQ(block->levelColor, palette(expected[next].untouched))
                    << "level " << gc->progress.level;
                EXPECT_EQ(block->nextLevelColor, palette(expected[next].touched))
                    << "level " << gc->progress.level;
            }
            ++next;
        }
    }
}

TEST_F(LevelFlow, EndlessModeRainbowRunsElevenStepsAndEndsOnTheUntouchedColour) {
    start();
    colourAll();
    frames(2);
    ASSERT_EQ(gc->progress.level, 2);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Error, "next level color is color 8"));
    EXPECT_TRUE(blocks[3]->colorChanging);
    EXPECT_FALSE(blocks[3]->touchedOnce);
    // This source carries the level-up clip while the rainbow runs; the last check of the test
    // expects it to be back on the collect clip.
    auto& effects = *gc->scene.sounds[0];
    EXPECT_EQ(effects.clip, gc->scene.levelUpSound);
    EXPECT_FALSE(effects.loop);
    EXPECT_EQ(effects.playCount(), 1);

    // A block the character colours again during the rainbow keeps its new colour.
    blocks[4]->touchedOnce = true;
    blocks[4]->SetBlockColor(palette(8));
    seconds(1);
    EXPECT_EQ(logs.count("Setting blocks to color 8"), 14);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Warning, "Not changing block 4"));
    // Level 2 has entry 7 as its untouched colour and 8 as its touched one. Slot 4 is left out
    // because it was coloured during the rainbow and keeps entry 8.
    for (int slot = 0; slot < 15; ++slot) {
        if (slot == 4) continue;
        EXPECT_EQ(blocks[static_cast<std::size_t>(slot)]->displayedColor(), palette(7)) << slot;
        EXPECT_FALSE(blocks[static_cast<std::size_t>(slot)]->colorChanging) << slot;
    }
    EXPECT_EQ(blocks[4]->displayedColor(), palette(8));
    EXPECT_EQ(effects.clip, gc->scene.collectSound);
}

TEST_F(LevelFlow, LevelModeKeepsTheBlocksOwnColoursAndShowsTheLevelLabel) {
    start(GameMode::levelMode);
    EXPECT_TRUE(shown(levelText.get()));
    for (int level = 1; level <= 3; ++level) {
        for (auto& block : blocks) {
            EXPECT_EQ(block->levelColor, vantor::gamePalette::levelModeUntouched);
            EXPECT_EQ(block->nextLevelColor, vantor::gamePalette::levelModeTouched);
        }
        gc->LevelBeaten();
    }
}

TEST_F(LevelFlow, LevelModeReturnsToBlockOneWithTheReadyGoSequence) {
    start(GameMode::levelMode);
    // The character has hopped to block 2; an item and an effect lie on the field.
    runner.tap(headless::Quarter::BottomLeft);
    seconds(0.5);
    ASSERT_EQ(gc->progress.playerBlock, 2);
    // The names only let the test find the objects again; the tags are what mark them as an item
    // and an effect to be cleared.
    world.create("left item", [](engine::Object& o) { o.setTag("powerUp"); });
    world.create("left effect", [](engine::Object& o) { o.setTag("particle"); });
    int lives = gc->progress.lives;

    colourAll();
    frames(2);
    ASSERT_EQ(gc->progress.level, 2);
    EXPECT_EQ(world.findByName("left item"), nullptr);
    EXPECT_EQ(world.findByName("left effect"), nullptr);
    EXPECT_EQ(player->transform().position(), vantor::playfield::startPosition);
    EXPECT_TRUE(gc->progress.lifeMethodRunning);
    EXPECT_TRUE(panelShown(ready));
    EXPECT_TRUE(pc->isFrozen());
    // No time has passed for a rainbow: in this mode the blocks are back to their untouched look
    // as soon as the level changes.
    for (auto& block : blocks) {
        EXPECT_EQ(block->displayedColor(), vantor::gamePalette::levelModeUntouched);
        EXPECT_FALSE(block->touchedOnce);
    }

    // The ready panel gives way after 3 s and go lasts another 0.5 s, so the checks fall at 3.1 s
    // and 3.6 s, just past each change.
    seconds(3.1);
    EXPECT_FALSE(panelShown(ready));
    EXPECT_TRUE(panelShown(go));
    seconds(0.5);
    EXPECT_FALSE(panelShown(go));
    EXPECT_FALSE(gc->progress.lifeMethodRunning);
    EXPECT_FALSE(pc->isFrozen());
    EXPECT_EQ(gc->progress.lives, lives);  // no life is taken
    EXPECT_EQ(gc->progress.playerBlock, 1);
}

TEST_F(LevelFlow, LevelAchievements) {
    start();
    gc->progress.level = 14;
    gc->LevelBeaten();  // no enemy spawned during the level
    EXPECT_EQ(pref("ACH_Reach15NoLose"), 1);
    EXPECT_EQ(pref("ACH_FinishBeforeSpawn"), 1);
    EXPECT_EQ(pref("ACH_Reach20"), 0);
    gc->progress.level = 19;
    // Stands for an enemy having spawned during level 19. The stored achievement is cleared as
    // well, since the first LevelBeaten set it and it would otherwise still read 1.
    gc->spawning.noneSpawned = false;
    world.prefs().setInt("ACH_FinishBeforeSpawn", 0);
    gc->LevelBeaten();
    EXPECT_EQ(pref("ACH_Reach20"), 1);
    EXPECT_EQ(pref("ACH_FinishBeforeSpawn"), 0);
    EXPECT_TRUE(gc->spawning.noneSpawned);
}

TEST_F(LevelFlow, ReachingLevelFifteenAfterALostLifeEarnsNoNoLossAchievement) {
    start();
    // Lowers the count without going through killPlayer, so the missing life alone has to withhold
    // the achievement.
    gc->progress.lives -= 1;
    gc->progress.level = 14;
    gc->LevelBeaten();
    EXPECT_EQ(pref("ACH_Reach15NoLose"), 0);
}

// An enemy that the playfield boundary removes without reporting it must not keep the level
// from ending.
TEST_F(LevelFlow, AnEnemyDestroyedWithoutReportingDoesNotBlockTheLevel) {
    start();
    auto enemy = addEnemy(15);
    // Destroying the object directly leaves its roster entry behind; the controller has to drop
    // that entry before the field counts as clear.
    enemy->object().destroy();
    colourAll();
    frames(2);
    EXPECT_EQ(gc->progress.level, 2);
    EXPECT_TRUE(gc->roster.enemies.empty());
}

TEST_F(LevelFlow, LoneRangerKillsAnEnemyOnceInFiveAtFifteenAndOnceInSevenAtThirty) {
    start();
    own(vantor::Ability::LoneRanger);
    // Sets up the moment just before the target is reached, so that one frame gives one chance of
    // a kill. Afterwards allTouched and the count are reset, or the next frame could beat the
    // level on an empty roster. A surviving enemy is kept for the next trial.
    auto trial = [&](int level, int target) {
        gc->progress.level = level;
        if (gc->roster.enemies.empty()) addEnemy(13);
        gc->progress.numTouched = target;
        gc->progress.allTouched = false;
        frames(1);
        bool killed = gc->roster.enemies.empty();
        gc->progress.allTouched = false;
        gc->progress.numTouched = 0;
        return killed;
    };
    int kills15 = 0, kills30 = 0;
    const int trials = 2000;
    for (int i = 0; i < trials; ++i) kills15 += trial(5, 15);
    for (int i = 0; i < trials; ++i) kills30 += trial(12, 30);
    // Of 2000 trials about 400 kills are expected at one in five and 285 at one in seven. The
    // margins are a little over three standard deviations.
    EXPECT_NEAR(kills15, trials / 5, 60);
    EXPECT_NEAR(kills30, trials / 7, 50);
}

TEST_F(LevelFlow, LoneRangerNeedsTheAbilityEnemiesAndTheEndlessMode) {
    auto kills = [&](int trials) {
        int n = 0;
        for (int i = 0; i < trials; ++i) {
            if (gc->roster.enemies.empty()) addEnemy(13);
            gc->progress.numTouched = 15;
            gc->progress.allTouched = false;
            frames(1);
            n += gc->roster.enemies.empty();
            gc->progress.allTouched = false;
            gc->progress.numTouched = 0;
        }
        return n;
    };
    start();
    // At one kill in five, 200 trials would give about 40 kills, so a count of 0 is not down to
    // luck.
    EXPECT_EQ(kills(200), 0);  // not owned
    own(vantor::Ability::LoneRanger);
    world.prefs().setInt("Lone Ranger", 2);  // only 1 counts as owned
    EXPECT_EQ(kills(200), 0);
}

TEST_F(LevelFlow, LoneRangerNeverActsInTheLevelMode) {
    own(vantor::Ability::LoneRanger);
    start(GameMode::levelMode);
    int killed = 0;
    for (int i = 0; i < 300; ++i) {
        if (gc->roster.enemies.empty()) addEnemy(13);
        gc->progress.numTouched = 15;
        gc->progress.allTouched = false;
        frames(1);
        killed += gc->roster.enemies.empty();
        gc->progress.allTouched = false;
        gc->progress.numTouched = 0;
    }
    EXPECT_EQ(killed, 0);
}

}  // namespace
}  // namespace gametest
