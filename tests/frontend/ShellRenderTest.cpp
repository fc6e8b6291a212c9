// The shell's scenes through the SDL front end: screenshots of every screen a player meets
// (written to <build>/screenshots/), each with a pixel check that it shows what it should.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "FrontendTestSupport.h"
#include "engine/Image.h"
#include "engine/UiRect.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/pauser.h"
#include "game/tutorial/tutorialController.h"

namespace {

using engine::Color;
using engine::Vec2;
using namespace frontend_test;
namespace sceneIndex = vantor::sceneIndex;

struct ShellApp {
    sdlfront::TestApp app;

    ShellApp() {
        // Saved data as after the first start of the title menu, the in-game prompts passed.
        vantor::firstRunSetup(app.world().prefs());
        app.world().prefs().setInt(vantor::keys::TutorialStep, 1);
        vantor::registerScenes(app.world());
    }
    engine::World& world() { return app.world(); }
    bool open(int scene) { return app.ok() && world().loadSceneNow(scene); }

    // The centre of a UI element, in window pixels from the bottom left.
    Vec2 centreOf(const std::string& name) {
        engine::Object* o = world().findByName(name);
        if (!o || !o->get<engine::UiRect>()) return {-1, -1};
        engine::Rect r = o->get<engine::UiRect>()->pixelRect(app.width(), app.height());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Color colourAt(Vec2 p) { return app.pixel(int(p.x), int(p.y)); }
    void shoot(const char* file) { EXPECT_TRUE(app.screenshot(screenshotDir() / file)) << file; }
    void seconds(double s) { app.frames(int(s * 60)); }
};

TEST(ShellRender, SplashShowsTheLogoAndMovesOn) {
    ShellApp s;
    ASSERT_TRUE(s.open(sceneIndex::splash)) << s.app.error();
    s.seconds(1.2);
    s.shoot("splash.png");
    // The logo's warm letters fill much of the middle of the screen.
    sdlfront::FrameImage frame = s.app.capture();
    int warm = 0, samples = 0;
    for (int x = s.app.width() / 6; x < s.app.width() * 5 / 6; x += 4) {
        for (int dy = -40; dy <= 40; dy += 8) {
            Color c = frame.at(x, s.app.height() / 2 + 17 + dy);
            ++samples;
            if (c.r > 0.8f && c.g > 0.3f && c.b < 0.4f) ++warm;
        }
    }
    EXPECT_GT(warm, samples / 8) << warm << " of " << samples;
    s.seconds(2);
    EXPECT_EQ(s.world().activeSceneIndex(), sceneIndex::title);
}

TEST(ShellRender, TitleMenuAndItsHelpPages) {
    ShellApp s;
    ASSERT_TRUE(s.open(sceneIndex::title)) << s.app.error();
    s.seconds(0.5);
    s.shoot("title.png");
    EXPECT_TRUE(sameHue(s.colourAt(s.centreOf("Play Levels Button") + Vec2{-150, 0}),
                        Color::hex(0x2fbf71)));
    EXPECT_TRUE(sameHue(s.colourAt(s.centreOf("Play Endless Button") + Vec2{-150, 0}),
                        Color::hex(0xff8c2e)));

    s.app.click(s.centreOf("How To Play Button"));
    s.app.frames(2);
    EXPECT_TRUE(s.world().findByName("How To Play")->activeSelf());
    s.shoot("title-help.png");
    s.app.click(s.centreOf("Help Next Arrow"));
    s.app.frames(2);
    EXPECT_TRUE(s.world().findByName("Help Page 2")->activeSelf());
    s.shoot("title-help-page2.png");
    for (int page = 3; page <= 5; ++page) s.app.click(s.centreOf("Help Next Arrow")), s.app.frames(2);
    EXPECT_TRUE(s.world().findByName("Help Page 5")->activeSelf());
    s.shoot("title-help-page5.png");
}

TEST(ShellRender, TutorialShowsItsPrompts) {
    ShellApp s;
    ASSERT_TRUE(s.open(sceneIndex::tutorial)) << s.app.error();
    s.seconds(1);
    s.shoot("tutorial.png");
    s.seconds(5.5);
    auto* lesson = s.world().findComponent<vantor::tutorialController>();
    ASSERT_NE(lesson, nullptr);
    ASSERT_TRUE(lesson->canFirstTap);
    s.shoot("tutorial-prompt.png");
    // The yellow touch prompt sits in the bottom-left quarter.
    EXPECT_TRUE(sameHue(s.colourAt(s.centreOf("Prompt Bottom Left")), Color::hex(0xffe14d)));
    // A touch there makes the first hop.
    s.app.tap({float(s.app.width()) / 4, float(s.app.height()) / 4});
    s.seconds(0.5);
    EXPECT_FALSE(lesson->canFirstTap);
    s.shoot("tutorial-first-hop.png");
}

TEST(ShellRender, GameEarlyWithEnemiesPausedAndOver) {
    ShellApp s;
    ASSERT_TRUE(s.open(sceneIndex::game)) << s.app.error();
    s.seconds(1.5);
    s.shoot("shell-game-early.png");

    auto* gc = s.world().findComponent<vantor::GameController>();
    ASSERT_NE(gc, nullptr);
    for (int i = 0; i < 40 && gc->roster.enemies.size() < 2; ++i) s.seconds(0.5);
    EXPECT_GE(gc->roster.enemies.size(), 1u);
    s.shoot("shell-game-enemies.png");

    // Paused: the menu dims the playfield and time stands still.
    // A point of the floor near the bottom of the screen, clear of the menu's card.
    Vec2 floorPixel{float(s.app.width()) / 2, float(s.app.height()) / 10};
    float litBefore = brightness(s.colourAt(floorPixel));
    s.app.click(s.centreOf("Pause Button"));
    s.app.frames(2);
    auto* pause = s.world().findComponent<vantor::pauser>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->paused);
    float now = s.world().now();
    s.seconds(0.5);
    EXPECT_FLOAT_EQ(s.world().now(), now);
    s.shoot("pause.png");
    EXPECT_LT(brightness(s.colourAt(floorPixel)), litBefore * 0.6f);
    EXPECT_TRUE(
        sameHue(s.colourAt(s.centreOf("Resume Button") + Vec2{-100, 0}), Color::hex(0x2fbf71)));
    s.app.click(s.centreOf("Resume Button"));
    s.app.frames(2);
    EXPECT_FALSE(pause->paused);

    // The last life goes: the end of the game with its messages and buttons.
    gc->progress.lives = 1;
    gc->killPlayer();
    s.seconds(5);
    EXPECT_TRUE(gc->progress.gameEnded);
    s.shoot("game-over.png");
}

}  // namespace

namespace {

// The tutorial's top rings stay clear of the instruction texts, in portrait and landscape,
// and every ring lies in the quarter of the window it asks the player to touch.
TEST(ShellRender, TutorialRingsClearTheTextsAndSitInTheirQuarters) {
    for (auto [width, height] : {std::pair{540, 960}, std::pair{360, 640}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        sdlfront::TestAppOptions options;
        options.width = width;
        options.height = height;
        sdlfront::TestApp app(options);
        ASSERT_TRUE(app.ok()) << app.error();
        vantor::firstRunSetup(app.world().prefs());
        vantor::registerScenes(app.world());
        ASSERT_TRUE(app.world().loadSceneNow(sceneIndex::tutorial));
        app.frames(2);
        auto rect = [&](const std::string& name) {
            engine::Object* o = app.world().findByName(name);
            EXPECT_NE(o, nullptr) << name;
            return o ? o->get<engine::UiRect>()->pixelRect(width, height) : engine::Rect{};
        };
        float w = float(width) / 2, h = float(height) / 2;
        struct Ring {
            const char* name;
            bool right, top;
        };
        for (Ring ring :
             {Ring{"Prompt Top Left", false, true}, Ring{"Prompt Top Right", true, true},
              Ring{"Prompt Bottom Left", false, false}, Ring{"Prompt Bottom Right", true, false}}) {
            engine::Rect r = rect(ring.name);
            EXPECT_EQ(r.x > w, ring.right) << ring.name;
            EXPECT_EQ(r.x + r.width > w, ring.right) << ring.name;
            EXPECT_EQ(r.y > h, ring.top) << ring.name;
            EXPECT_EQ(r.y + r.height > h, ring.top) << ring.name;
            if (!ring.top) continue;
            for (int i = 0; i < 9; ++i) {
                engine::Rect text = rect("Tutorial Text " + std::to_string(i));
                bool apart =
                    r.y + r.height < text.y || r.x + r.width < text.x || r.x > text.x + text.width;
                EXPECT_TRUE(apart) << ring.name << " overlaps text " << i;
            }
        }
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        app.frames(60 * 7);
        EXPECT_TRUE(app.screenshot(screenshotDir() / ("tutorial-prompt-" + size + ".png")));
        // The four hops, each touched in the middle of its quarter, and a picture of each of
        // the top prompts and of the targets.
        auto* lesson = app.world().findComponent<vantor::tutorialController>();
        ASSERT_NE(lesson, nullptr);
        struct Hop {
            bool right, top;
            const char* shot;  // the picture taken once the next prompt shows
        };
        for (Hop hop :
             {Hop{false, false, "tutorial-top-right-"}, Hop{true, true, "tutorial-top-left-"},
              Hop{false, true, nullptr}, Hop{true, false, nullptr}}) {
            app.tap({w * (hop.right ? 1.5f : 0.5f), h * (hop.top ? 1.5f : 0.5f)});
            app.frames(60 * 3);
            if (hop.shot) {
                EXPECT_TRUE(app.screenshot(screenshotDir() / (hop.shot + size + ".png")));
            }
        }
        EXPECT_TRUE(lesson->fourthTap);
        for (int i = 0; i < 60 * 12 && !app.world().findByName("Target"); ++i) app.frames(1);
        app.frames(2);
        EXPECT_TRUE(app.screenshot(screenshotDir() / ("tutorial-targets-" + size + ".png")));
    }
}

}  // namespace
