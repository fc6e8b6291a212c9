// Touches through the SDL event path steer the real game scene, and a press on the pause
// button belongs to the button alone.

#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "game/data/FirstRunSetup.h"
#include "game/scenes/Scenes.h"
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
