/*
 * Plays whole simulated games and judges them by the SimulationResult that run() returns. Each
 * test fills SimulationSettings, builds a session from it, installs an input feeder or event
 * listener where it needs one, and only then calls run(). The feeder acts on the live world during
 * the run, while the listener only collects events. The session keeps its world after the run, so
 * some tests also read components or saved values from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameEventFeed.h"
#include "simulation/SimulationSession.h"

namespace vantor {
namespace {

TEST(SimulationSession, APauseThatIsNeverLiftedEndsTheRunInsteadOfHanging) {
    SimulationSettings settings;
    settings.seconds = 60;
    SimulationSession session(settings);
    session.setInputFeeder([](engine::World& world) {
        // A time scale of 0 freezes world.now(), so the 60 second limit can never be reached. The
        // run has to notice the standstill itself, with simulated time stuck just past 1 second.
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
        // The time scale tells the two phases apart: escape is held down while the game still
        // runs, and paused frames are counted once it has stopped. On the second of them the key
        // is released and the button clicked, once only, because the counter passes 2.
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
    // With a single life the first death ends the game, and the 10 gold already saved shows that
    // the payout is added rather than written over it.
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

namespace vantor {
namespace {

TEST(SimulationSession, TheBotAnswersEachPromptOfAFirstGameOnceItCanBeDismissed) {
    SimulationSettings settings;
    settings.bot = true;
    settings.seconds = 40;
    SimulationSession session(settings);
    std::vector<GameEvent> prompts;
    session.setEventListener([&prompts](const GameEvent& e) {
        // rfind with start position 0 can match only at the beginning, so this is a prefix test
        // that keeps both the shown and the dismissed events.
        if (e.type.rfind("prompt_", 0) == 0) prompts.push_back(e);
    });
    session.run();
    // An assertion that stops the test, because the loop below reads entries in pairs and would
    // run past the end of an odd-sized list.
    ASSERT_EQ(prompts.size(), 8u);
    for (std::size_t i = 0; i < prompts.size(); i += 2) {
        EXPECT_EQ(prompts[i].type, "prompt_shown");
        EXPECT_EQ(prompts[i + 1].type, "prompt_dismissed");
        // Events alternate between shown and dismissed, so i / 2 is the prompt's number: entries 0
        // and 1 belong to prompt 0, entries 6 and 7 to prompt 3.
        EXPECT_EQ(std::get<int>(prompts[i].fields[0].second), static_cast<int>(i / 2));
        // Dismissed at the first frame the tap counts: one second and a frame or two on.
        EXPECT_NEAR(prompts[i + 1].time - prompts[i].time, 1.0, 0.05);
    }
    EXPECT_EQ(session.world().prefs().getInt("TutorialStep"), 1);
}

TEST(SimulationSession, PowerUpSecondsAddUpTheEffectsThatRan) {
    SimulationSettings settings;
    settings.seconds = 20;
    settings.presets = {{"TutorialStep", 1}, {"dpLv", 5}, {"rfLv", 1}};
    SimulationSession session(settings);
    bool given = false;
    session.setInputFeeder([&given](engine::World& world) {
        // The feeder is called repeatedly, so the flag limits the activation to one frame;
        // repeating it would disturb the total.
        if (given || world.now() < 1) return;
        given = true;
        // Both effects side by side: 10 s and 5 s.
        auto* gc = world.findComponent<GameController>();
        gc->activateMultiplier();
        gc->activateRapidFire();
    });
    SimulationResult result = session.run();
    // The durations are summed although they overlap: 10 + 5 gives 15, where the time with any
    // effect running would be only 10.
    EXPECT_NEAR(result.powerUpSeconds, 15, 0.05);
    EXPECT_NE(result.toJson().find("\"powerup_seconds\":15.0"), std::string::npos)
        << result.toJson();
}

}  // namespace
}  // namespace vantor
