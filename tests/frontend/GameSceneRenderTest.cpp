// The game scene itself through the SDL front end: each block drawn in its colour at its place.

#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "game/actors/BlockController.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/Playfield.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using namespace frontend_test;

struct GameSceneApp {
    sdlfront::TestApp app;

    GameSceneApp() {
        // Saved data as after the first start of the title menu.
        vantor::firstRunSetup(app.world().prefs());
        app.world().prefs().setInt("TutorialStep", 1);  // no prompt panel over the blocks
        vantor::registerScenes(app.world());
        app.world().loadSceneNow(vantor::sceneIndex::game);
    }

    std::vector<vantor::BlockController*> blocks() {
        return app.world().findComponents<vantor::BlockController>();
    }
};

TEST(GameSceneRender, EachBlockShowsInItsColourAtItsPlace) {
    GameSceneApp game;
    ASSERT_TRUE(game.app.ok()) << game.app.error();
    game.app.frames(30);
    auto blocks = game.blocks();
    ASSERT_EQ(blocks.size(), 15u);
    // Colour every other block in a bright test colour.
    const Color marked = Color::hex(0xff3df0);
    for (size_t i = 0; i < blocks.size(); i += 2) blocks[i]->SetBlockColor(marked);
    game.app.frames(1);
    EXPECT_TRUE(game.app.screenshot(screenshotDir() / "game-marked.png"));
    sdlfront::FrameImage frame = game.app.capture();
    for (size_t i = 0; i < blocks.size(); ++i) {
        Vec3 centre = blocks[i]->transform().position();
        // A point on the top face, towards the viewer, clear of the character standing on it.
        Vec2 p;
        ASSERT_TRUE(
            game.app.project(centre + Vec3{0.3f, vantor::playfield::blockSide / 2, -0.3f}, p));
        ASSERT_GE(p.x, 0);
        ASSERT_LT(p.x, frame.width);
        ASSERT_GE(p.y, 0);
        ASSERT_LT(p.y, frame.height);
        Color seen = frame.at(int(p.x), int(p.y));
        Color expected = blocks[i]->displayedColor();
        EXPECT_TRUE(sameHue(seen, expected, 0.2f))
            << "block " << i + 1 << " at " << p.x << ", " << p.y << " shows " << describe(seen)
            << " for " << describe(expected);
    }
}

TEST(GameSceneRender, AScreenshotOfARunningGame) {
    GameSceneApp game;
    ASSERT_TRUE(game.app.ok()) << game.app.error();
    game.app.frames(240);
    EXPECT_TRUE(game.app.screenshot(screenshotDir() / "game.png"));
    auto* player = game.app.world().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    Vec2 p;
    ASSERT_TRUE(game.app.project(player->transform().position(), p));
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, game.app.width());
}

}  // namespace
