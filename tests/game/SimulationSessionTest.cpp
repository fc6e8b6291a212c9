#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "game/gameplay/GameController.h"
#include "simulation/SimulationSession.h"

namespace vantor {
namespace {

TEST(SimulationSession, APauseThatIsNeverLiftedEndsTheRunInsteadOfHanging) {
    SimulationSettings settings;
    settings.seconds = 60;
    SimulationSession session(settings);
    session.setInputFeeder([](engine::World& world) {
        if (world.now() > 1) world.setTimeScale(0);
    });
    SimulationResult result = session.run();
    EXPECT_FALSE(result.gameEnded);
    EXPECT_LT(result.simulatedSeconds, 1.1);
}

TEST(SimulationSession, LeavingThroughThePauseMenuReportsTheGameAsItWas) {
    SimulationSettings settings;
    settings.seconds = 60;
    SimulationSession session(settings);
    int framesPaused = 0;
    session.setInputFeeder([&framesPaused](engine::World& world) {
        if (world.now() < 1) return;
        if (world.timeScale() > 0) {
            world.input().keyDown("escape");
        } else if (++framesPaused == 2) {
            world.input().keyUp("escape");
            engine::Object* menu = world.findByName("Pause Menu Button");
            if (auto* button = menu ? menu->get<engine::Button>() : nullptr) button->click();
        }
    });
    SimulationResult result = session.run();
    EXPECT_EQ(result.stopped, SimulationStop::left);
    EXPECT_EQ(result.level, 1);
    EXPECT_EQ(result.lives, 3);
    EXPECT_EQ(result.score, 50);  // the start block
    EXPECT_FALSE(result.gameEnded);
}

TEST(SimulationSession, StartsAtTheRequestedLevelWithItsSpawnRate) {
    SimulationSettings settings;
    settings.startLevel = 10;
    settings.seconds = 0.5;
    SimulationSession session(settings);
    SimulationResult result = session.run();
    EXPECT_EQ(result.level, 10);
    EXPECT_EQ(result.lives, 3);  // the first-run set-up gave the in-memory store its lives
    auto* gc = session.world().findComponent<GameController>();
    ASSERT_NE(gc, nullptr);
    EXPECT_FLOAT_EQ(gc->spawning.enemySpawnRate, 1.5f);
}

TEST(SimulationSession, TheEndSequencePaysOutBeforeTheRunStops) {
    SimulationSettings settings;
    settings.presets = {{"lives", 1}, {"gold", 10}, {"TutorialStep", 1}};
    settings.startLevel = 5;
    settings.seconds = 400;
    SimulationSession session(settings);
    SimulationResult result = session.run();
    ASSERT_TRUE(result.gameEnded);
    EXPECT_EQ(result.deaths, 1);
    EXPECT_EQ(result.lives, 0);
    // A tenth of the score went to the saved gold on top of what was there.
    EXPECT_EQ(result.goldSaved, 10 + result.score / 10);
    EXPECT_EQ(result.goldEarned, result.score / 10);
    EXPECT_EQ(result.highScore, result.score);
    EXPECT_EQ(result.highLevel, 5);
}

}  // namespace
}  // namespace vantor
