// The game scene itself through the SDL front end: each block drawn in its colour at its place,
// and the screens a player meets (early, every enemy kind, level 10, paused, over) at phone and
// desktop window sizes, written to <build>/screenshots/.

#include <gtest/gtest.h>

#include <string>

#include "FrontendTestSupport.h"
#include "engine/UiRect.h"
#include "game/actors/BlockController.h"
#include "game/actors/enemyController.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/Playfield.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/GameSceneTemplates.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/pauser.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using namespace frontend_test;

// Starts an app and loads the game scene ready for play, without running a frame. Each test asks
// for app.ok() first and then runs as many frames as it needs, because a fatal assertion cannot be
// used inside a constructor.
struct GameSceneApp {
    sdlfront::TestApp app;

    GameSceneApp() {
        // Saved data as after the first start of the title menu.
        vantor::firstRunSetup(app.world().prefs());
        // Written after firstRunSetup(), so this value stands whatever the setup stores under the
        // same key.
        app.world().prefs().setInt("TutorialStep", 1);  // no prompt panel over the blocks
        vantor::registerScenes(app.world());
        app.world().loadSceneNow(vantor::sceneIndex::game);
    }

    // Searches the world anew on each call and caches nothing, so the list matches the blocks
    // present at that moment.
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
    // Indexes 0, 2 and so on up to 14 are marked, eight of the fifteen; the odd ones keep their
    // own colour. A block drawn in its neighbour's place would then show the wrong colour.
    for (size_t i = 0; i < blocks.size(); i += 2) blocks[i]->SetBlockColor(marked);
    // The new colours need a frame drawn before the screenshot and the capture can show them.
    game.app.frames(1);
    EXPECT_TRUE(game.app.screenshot(screenshotDir() / "game-marked.png"));
    // One capture serves the whole loop. No frame runs after it, so the projected points still
    // belong to this picture.
    sdlfront::FrameImage frame = game.app.capture();
    for (size_t i = 0; i < blocks.size(); ++i) {
        Vec3 centre = blocks[i]->transform().position();
        // A point on the top face, towards the viewer, clear of the character standing on it.
        Vec2 p;
        // Half a block side lifts the point from the block's centre to its top face.
        ASSERT_TRUE(
            game.app.project(centre + Vec3{0.3f, vantor::playfield::blockSide / 2, -0.3f}, p));
        // These bounds are fatal because the pixel is read next. With 0 <= x < width the cast
        // stays inside the picture: at a width of 540, 539.7 becomes column 539.
        ASSERT_GE(p.x, 0);
        ASSERT_LT(p.x, frame.width);
        ASSERT_GE(p.y, 0);
        ASSERT_LT(p.y, frame.height);
        Color seen = frame.at(int(p.x), int(p.y));
        // Asking the block for its colour, not comparing with the marked one, lets the same check
        // cover marked and unmarked blocks.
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
    // Only the horizontal place is checked; the height on screen is left open.
    ASSERT_TRUE(game.app.project(player->transform().position(), p));
    EXPECT_GT(p.x, 0);
    EXPECT_LT(p.x, game.app.width());
}

using frontend_test::WindowSize;

// Runs once for each window size. The size decides both how the app is opened and how its
// screenshots are named.
class GameScreens : public ::testing::TestWithParam<WindowSize> {
protected:
    // Static because it runs while the app member is being initialised, before the fixture is
    // complete. The parameter is already set by then.
    static sdlfront::TestAppOptions options() { return frontend_test::sized(GetParam()); }
    // For "early" at 540 by 960 this gives game-early-540x960.png. The size in the name keeps one
    // window's pictures from overwriting another's.
    std::string file(const char* what) const {
        return std::string("game-") + what + "-" + std::to_string(GetParam().width) + "x" +
               std::to_string(GetParam().height) + ".png";
    }
    void shoot(const char* what) {
        EXPECT_TRUE(app.screenshot(screenshotDir() / file(what))) << file(what);
    }
    // A missing object fails the test but yields an empty rectangle, so the remaining labels are
    // still checked. An object that is found must carry a UiRect.
    engine::Rect rectOf(const char* name) {
        engine::Object* o = app.world().findByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->get<engine::UiRect>()->pixelRect(app.width(), app.height()) : engine::Rect{};
    }
    // The window's four corners, a few pixels in.
    float cornerBrightness() {
        // At 540 by 960 the samples are at x 4 and 535 and y 4 and 955, each four pixels from the
        // outermost row or column. The result is their average.
        sdlfront::FrameImage frame = app.capture();
        float sum = 0;
        for (int x : {4, frame.width - 5})
            for (int y : {4, frame.height - 5}) sum += brightness(frame.at(x, y));
        return sum / 4;
    }

    sdlfront::TestApp app{options()};
};

// One world is carried through all the screens in turn, so each step starts from what the one
// before it left behind.
TEST_P(GameScreens, EarlyEnemiesLevelTenPausedAndOver) {
    ASSERT_TRUE(app.ok()) << app.error();
    vantor::firstRunSetup(app.world().prefs());
    app.world().prefs().setInt(vantor::keys::TutorialStep, 1);  // the in-game prompts passed
    vantor::registerScenes(app.world());
    ASSERT_TRUE(app.world().loadSceneNow(vantor::sceneIndex::game));
    app.frames(90);
    shoot("early");

    // The labels hug the window's corners at every aspect ratio.
    float w = static_cast<float>(app.width()), h = static_cast<float>(app.height());
    // Six percent of the shorter side: 32.4 pixels at 540 by 960, 43.2 at 1280 by 720.
    float margin = 0.06f * std::min(w, h);
    engine::Rect score = rectOf("Score Label"), gold = rectOf("Gold Label"),
                 pause = rectOf("Pause Button"), heart = rectOf("Heart 1");
    EXPECT_LT(score.x, margin);
    // Heights count upwards from the bottom, so y plus height is the label's top edge. At 540 by
    // 960 it must lie above 927.6.
    EXPECT_GT(score.y + score.height, h - margin);
    EXPECT_GT(gold.x + gold.width, w - margin);
    EXPECT_GT(gold.y + gold.height, h - margin);
    EXPECT_GT(pause.x + pause.width, w - margin);
    EXPECT_LT(heart.x, margin);

    // One enemy of every kind on the playfield at once.
    auto* gc = app.world().findComponent<vantor::GameController>();
    ASSERT_NE(gc, nullptr);
    const engine::TemplateRef kinds[] = {gc->scene.enemy1, gc->scene.enemy2, gc->scene.enemy3,
                                         gc->scene.enemy4, gc->scene.enemy5};
    // Paired with the kinds by index: the first enemy goes on block 4, the last on block 14. The
    // numbers differ, so no two share a block.
    const int blocksFor[] = {4, 6, 8, 12, 14};
    for (int i = 0; i < 5; ++i) {
        engine::Vec3 at = vantor::playfield::blockCentre(blocksFor[i]);
        // Only the block's x and z are used; the height is replaced by the one at which enemies
        // rest.
        at.y = vantor::enemyController::kRestHeight;
        app.world().spawn(*kinds[i], at, vantor::gameScene::enemyRotation());
    }
    app.frames(12);
    shoot("enemies");

    // Level 10: blocks coloured once and twice.
    gc->startAtLevel(10);
    app.frames(30);
    // Looked up after the level change and its frames, so the pointers are to the blocks now in
    // the scene.
    auto blocks = app.world().findComponents<vantor::BlockController>();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        engine::Color touched = blocks[i]->nextLevelColor;
        if (i % 3 == 1) blocks[i]->SetBlockColor(touched);
        // Stands for a second touch: each channel goes up by 0.1 but stops at 0.9, so 0.5 becomes
        // 0.6 and 0.85 becomes 0.9. Indexes 0, 3, 6 and so on stay untouched.
        if (i % 3 == 2)
            blocks[i]->SetBlockColor({std::min(touched.r + 0.1f, 0.9f),
                                      std::min(touched.g + 0.1f, 0.9f),
                                      std::min(touched.b + 0.1f, 0.9f), 1});
    }
    app.frames(2);
    shoot("level10");

    // Paused: the dimming reaches every corner of the window.
    float lit = cornerBrightness();
    ASSERT_TRUE(app.tapUi("Pause Button"));
    app.frames(2);
    auto* pauser = app.world().findComponent<vantor::pauser>();
    ASSERT_NE(pauser, nullptr);
    ASSERT_TRUE(pauser->paused);
    shoot("paused");
    // Measured against the same view just before the pause, so the check does not depend on the
    // background's own brightness. A reading of 0.5 would have to fall below 0.3.
    EXPECT_LT(cornerBrightness(), lit * 0.6f);
    // Play must resume before the last part, since pausing stops the game's time and the ending
    // could not run its course.
    ASSERT_TRUE(app.tapUi("Resume Button"));
    app.frames(2);

    // With a single life left, one killPlayer() is enough to end the game. The frames after it
    // give the ending time to play out before the flag is read.
    gc->progress.lives = 1;
    gc->killPlayer();
    app.frames(300);
    EXPECT_TRUE(gc->progress.gameEnded);
    shoot("over");
}

INSTANTIATE_TEST_SUITE_P(Windows, GameScreens,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1280, 720},
                                           WindowSize{360, 640}),
                         [](const auto& window) {
                             // Test names may hold only letters, digits and underscores, so the
                             // two numbers are joined by a plain x, as in 540x960.
                             return std::to_string(window.param.width) + "x" +
                                    std::to_string(window.param.height);
                         });

}  // namespace
