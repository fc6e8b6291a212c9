// The prompts of a first game in the game scene: their order and timing, the one-second guard
// on the tap, the saved "TutorialStep", and what each mode does with enemies while one is open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gameplay/GameEventFeed.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class TutorialPrompts : public GameFixture {
protected:
    // Saved data as after the first-run set-up: the prompts are still to be shown.
    void firstGame(GameMode mode = GameMode::defaultMode) {
        world.prefs().setInt("TutorialStep", 0);
        loadGame(mode);
        gc->events.listen([this](const vantor::GameEvent& e) {
            if (e.type.rfind("prompt_", 0) == 0)
                prompts.push_back(e.type + " " + std::to_string(std::get<int>(e.fields[0].second)));
        });
        runner.frame();
    }
    // A key press, as the player's tap on a prompt.
    void tap() {
        world.input().keyDown("space");
        frames(1);
        world.input().keyUp("space");
        frames(1);
    }
    bool promptOpen() const { return gc->tutorial.tutorialActive; }
    bool panelShown() const {
        return gc->tutorial.tutorialRoot && gc->tutorial.tutorialRoot->activeSelf();
    }
    std::string promptText() const { return gc->tutorial.tutorialText->text; }
    // Spawns until an enemy appears (some rolls bring none).
    void spawnOne() {
        std::size_t before = gc->roster.enemies.size();
        for (int i = 0; i < 20 && gc->roster.enemies.size() == before; ++i) {
            gc->spawning.enemiesSpawned = 0;
            gc->spawnEnemy();
        }
        ASSERT_GT(gc->roster.enemies.size(), before);
    }
    void tapOnceArmed() {
        seconds(1.05);
        tap();
    }

    std::vector<std::string> prompts;
};

TEST_F(TutorialPrompts, FourPromptsInOrderThenTheStepIsSaved) {
    firstGame();
    holdSpawns();
    ASSERT_TRUE(promptOpen());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(promptText(), "Welcome to Vantor \n Press any corner to move in that direction");
    EXPECT_TRUE(pc->touchFrozen());
    EXPECT_FALSE(gc->tutorial.tutorialComplete);

    // A tap within the first second is ignored; one after it closes the prompt.
    seconds(0.9);
    tap();
    EXPECT_TRUE(promptOpen());
    seconds(0.1);
    tap();
    EXPECT_FALSE(promptOpen());
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(pc->touchFrozen());
    EXPECT_EQ(pc->facing(), vantor::HopDirection::DownLeft);  // the tap did not steer

    // Prompt 1 waits for an enemy, however long that takes. (Closing a prompt sets the next
    // enemy time afresh.)
    EXPECT_GT(gc->spawning.enemyNextSpawn, world.now() + 2.9);
    holdSpawns();
    seconds(30);
    EXPECT_FALSE(promptOpen());
    spawnOne();
    ASSERT_TRUE(promptOpen());
    EXPECT_EQ(promptText(), "Enemies can be killed by the bullets that come from your character");
    EXPECT_TRUE(gc->roster.enemyControllers.back()->isFrozen());
    tapOnceArmed();
    EXPECT_FALSE(gc->roster.enemyControllers.back()->isFrozen());

    // The last two open 2.5 s after the one before closes.
    const char* later[] = {
        "Tap every block to stop enemies from spawning \n Kill any remaining baddies to move to "
        "the next level",
        "Good luck (you'll need it)!!!"};
    for (const char* text : later) {
        seconds(2.4);
        EXPECT_FALSE(promptOpen());
        seconds(0.15);
        ASSERT_TRUE(promptOpen());
        EXPECT_EQ(promptText(), text);
        EXPECT_EQ(pref("TutorialStep"), 0);
        tapOnceArmed();
    }
    EXPECT_FALSE(promptOpen());
    EXPECT_TRUE(gc->tutorial.tutorialComplete);
    EXPECT_EQ(pref("TutorialStep"), 1);
    EXPECT_TRUE(logs.mentions(engine::LogLevel::Error, "TUT COMP"));
    EXPECT_EQ(prompts,
              (std::vector<std::string>{
                  "prompt_shown 0", "prompt_dismissed 0", "prompt_shown 1", "prompt_dismissed 1",
                  "prompt_shown 2", "prompt_dismissed 2", "prompt_shown 3", "prompt_dismissed 3"}));

    // No prompt opens again, however many enemies spawn.
    spawnOne();
    seconds(5);
    EXPECT_FALSE(promptOpen());
}

TEST_F(TutorialPrompts, NoPromptWhenTheStepIsSavedOrMissing) {
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "1");
        if (missing)
            world.prefs().deleteKey("TutorialStep");
        else
            world.prefs().setInt("TutorialStep", 1);
        startGame();
        EXPECT_FALSE(promptOpen());
        EXPECT_FALSE(panelShown());
        EXPECT_TRUE(gc->tutorial.tutorialComplete);
        spawnOne();
        seconds(3);
        EXPECT_FALSE(promptOpen());
    }
}

TEST_F(TutorialPrompts, ThePromptHoldsTheEnemiesInPlay) {
    firstGame();
    tapOnceArmed();
    holdSpawns();
    auto waiting = addEnemy(13, false);
    spawnOne();  // prompt 1
    EXPECT_TRUE(waiting->isFrozen());
    tapOnceArmed();
    EXPECT_FALSE(waiting->isFrozen());
}

struct ModeCase {
    const char* name;
    GameMode mode;
    bool spawnsDuringPrompt;
};

class TutorialPromptsByMode : public TutorialPrompts,
                              public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TutorialPromptsByMode, EnemiesWhileAPromptIsOpen) {
    const ModeCase& c = GetParam();
    firstGame(c.mode);
    gc->spawning.itemSpawnNext = 1e9f;
    // Prompt 0 stays open past the first enemy time.
    seconds(10);
    ASSERT_TRUE(promptOpen());
    EXPECT_EQ(gc->roster.enemies.empty(), !c.spawnsDuringPrompt);
    // An enemy that spawns during a prompt is held with the others.
    for (auto& enemy : gc->roster.enemyControllers) EXPECT_TRUE(enemy->isFrozen());
    EXPECT_EQ(gc->progress.lives, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TutorialPromptsByMode,
    ::testing::Values(ModeCase{"EndlessHoldsSpawnsBack", GameMode::defaultMode, false},
                      ModeCase{"LevelModeSpawnsOn", GameMode::levelMode, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TutorialPrompts, InTheLevelModeEveryEnemyWhilePromptOneIsDueOpensItAgain) {
    firstGame(GameMode::levelMode);
    tapOnceArmed();
    holdSpawns();
    spawnOne();
    seconds(0.6);
    spawnOne();  // opens prompt 1 again: its tap waits a full second from now
    EXPECT_EQ(prompts.back(), "prompt_shown 1");
    seconds(0.6);
    tap();
    EXPECT_TRUE(promptOpen());
    tapOnceArmed();
    EXPECT_FALSE(promptOpen());
    EXPECT_EQ(gc->tutorial.tutorialCount, 2);
}

TEST_F(TutorialPrompts, AFreezeEndingDuringAPromptLeavesTheEnemiesFrozen) {
    firstGame();
    holdSpawns();
    world.prefs().setInt("freezeLv", 1);
    auto enemy = addEnemy(13, false);
    gc->activateFreeze();  // 5 s, while prompt 0 stays open
    seconds(5.5);
    ASSERT_FALSE(gc->powerUps[vantor::TimedEffect::Freeze].active);
    EXPECT_TRUE(enemy->isFrozen());
    tap();
    EXPECT_FALSE(enemy->isFrozen());
}

TEST_F(TutorialPrompts, APromptClosingDuringAFreezeLeavesTheEnemiesToIt) {
    firstGame();
    holdSpawns();
    auto enemy = addEnemy(13, false);
    tapOnceArmed();
    spawnOne();            // prompt 1
    gc->activateFreeze();  // 5 s
    tapOnceArmed();
    EXPECT_TRUE(enemy->isFrozen());
    seconds(2.5);  // prompt 2
    tapOnceArmed();
    ASSERT_TRUE(gc->powerUps[vantor::TimedEffect::Freeze].active);
    EXPECT_TRUE(enemy->isFrozen());
    runner.runUntil([&] { return !gc->powerUps[vantor::TimedEffect::Freeze].active; }, 10);
    EXPECT_FALSE(enemy->isFrozen());
}

TEST_F(TutorialPrompts, AGameThatEndsBeforeTheFourthTapStartsThemAgainNextTime) {
    world.prefs().setInt("lives", 1);
    firstGame();
    tapOnceArmed();
    holdSpawns();
    spawnOne();  // prompt 1 open
    gc->progress.lives = 0;
    frames(1);
    ASSERT_TRUE(gc->progress.gameEnded);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(pref("TutorialStep"), 0);

    prompts.clear();
    firstGame();
    EXPECT_TRUE(promptOpen());
    EXPECT_EQ(prompts, std::vector<std::string>{"prompt_shown 0"});
}

}  // namespace
}  // namespace gametest
