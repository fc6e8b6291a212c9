// Touches through the SDL event path steer the real game scene, a press on the pause button
// belongs to the button alone, and leaving the window pauses the game.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "FrontendTestSupport.h"
#include "game/data/FirstRunSetup.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/pauser.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using namespace frontend_test;

struct GameScene {
    sdlfront::TestApp app;

    GameScene() {
        vantor::firstRunSetup(app.world().prefs());
        app.world().prefs().setInt("TutorialStep", 1);  // no in-game prompts
        vantor::registerScenes(app.world());
        app.world().loadSceneNow(vantor::sceneIndex::game);
        app.frames(30);
    }
    Vec3 playerPosition() {
        engine::Object* player = app.world().findWithTag("Player");
        return player ? player->transform().position() : Vec3{-99, -99, -99};
    }
};

TEST(GameSceneInput, ATouchOnTheBottomLeftQuarterHopsTheCharacterDownLeft) {
    GameScene game;
    ASSERT_TRUE(game.app.ok()) << game.app.error();
    Vec3 start = game.playerPosition();
    game.app.tap({game.app.width() * 0.25f, game.app.height() * 0.25f});
    game.app.frames(40);
    Vec3 end = game.playerPosition();
    EXPECT_NEAR(end.x, start.x - 1, 0.15f);
    EXPECT_NEAR(end.z, start.z - 1, 0.15f);
}

TEST(GameSceneInput, PressingPauseAndResumeQueuesNoHop) {
    GameScene game;
    ASSERT_TRUE(game.app.ok()) << game.app.error();
    Vec3 start = game.playerPosition();
    Vec2 pause;
    ASSERT_NE(game.app.world().findByName("Pause Button"), nullptr);
    ASSERT_TRUE(game.app.centreOf(*game.app.world().findByName("Pause Button"), pause));
    ASSERT_GT(pause.x, game.app.width() / 2) << "the button sits in the top-right quarter";
    ASSERT_GT(pause.y, game.app.height() / 2);
    game.app.tap(pause);
    auto* pauser = game.app.world().findComponent<vantor::pauser>();
    ASSERT_NE(pauser, nullptr);
    EXPECT_TRUE(pauser->paused);
    EXPECT_TRUE(game.app.screenshot(screenshotDir() / "game-paused.png"));
    ASSERT_TRUE(game.app.tapUi("Resume Button"));
    EXPECT_FALSE(pauser->paused);
    game.app.frames(40);
    Vec3 end = game.playerPosition();
    EXPECT_NEAR(end.x, start.x, 0.01f);
    EXPECT_NEAR(end.z, start.z, 0.01f);
}

}  // namespace

// The app's background hook wired to the game's pauser, as the vantor program wires it:
// losing focus, minimising or hiding the window pauses a running game with its menu up, once.
TEST(GameSceneInput, LeavingTheWindowPausesTheRunningGame) {
    const Uint8 changes[] = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                             SDL_WINDOWEVENT_HIDDEN};
    for (Uint8 change : changes) {
        SCOPED_TRACE(int(change));
        GameScene game;
        ASSERT_TRUE(game.app.ok()) << game.app.error();
        int paused = 0;
        game.app.app().setOnBackground([&] {
            if (vantor::pauseRunningGame(game.app.world())) ++paused;
        });
        auto* pauser = game.app.world().findComponent<vantor::pauser>();
        ASSERT_NE(pauser, nullptr);
        ASSERT_FALSE(pauser->paused);
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = change;
        SDL_PushEvent(&e);
        SDL_PushEvent(&e);  // a second event finds the game already paused
        game.app.frames(1);
        EXPECT_TRUE(pauser->paused);
        EXPECT_EQ(paused, 1);
        EXPECT_EQ(game.app.world().timeScale(), 0);
        engine::Object* menu = pauser->pauseMenu.get();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->activeInHierarchy());
        // On return the menu's Resume carries on.
        ASSERT_TRUE(game.app.tapUi("Resume Button"));
        EXPECT_FALSE(pauser->paused);
    }
}

// Nothing to pause on the title screen: the hook leaves it alone.
TEST(GameSceneInput, LeavingTheWindowOnTheTitleChangesNothing) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    vantor::firstRunSetup(app.world().prefs());
    vantor::registerScenes(app.world());
    vantor::registerShellScenes(app.world());
    app.world().loadSceneNow(vantor::sceneIndex::title);
    app.frames(2);
    EXPECT_FALSE(vantor::pauseRunningGame(app.world()));
    EXPECT_EQ(app.world().timeScale(), 1);
}
