// The store through the SDL front end: screenshots of its two views and the purchase panel at
// the phone and landscape sizes, and a player's way from the title into the store and on to a
// game that starts with what was bought.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "FrontendTestSupport.h"
#include "engine/UiRect.h"
#include "game/assets/Sprites.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/data/StoreConstants.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/PowerUpTimers.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"

namespace {

using engine::Color;
using engine::Vec2;
using namespace frontend_test;
namespace sceneIndex = vantor::sceneIndex;

// Holds one running app with prepared saved data and finds elements by name, working from the
// rectangles they have in the window at that moment. Its constructor loads no scene, so a test can
// first write the gold and levels it needs and then call loadSceneNow. A failed start is not
// reported here either, so tests check app.ok() before anything else.
struct StoreApp {
    sdlfront::TestApp app;

    // The first-run defaults go in first, so the two tutorial values written after them are the
    // ones that stand. options is static because it runs while app is still being built.
    explicit StoreApp(int width = 540, int height = 960) : app(options(width, height)) {
        vantor::firstRunSetup(app.world().prefs());
        app.world().prefs().setInt(vantor::keys::TutorialStep, 1);
        app.world().prefs().setInt(vantor::keys::tutComplete, 1);
        vantor::registerScenes(app.world());
    }
    static sdlfront::TestAppOptions options(int width, int height) {
        sdlfront::TestAppOptions o;
        o.width = width;
        o.height = height;
        o.fontPath = vantor::assets::fontPath();
        return o;
    }
    engine::World& world() { return app.world(); }
    // A missing name fails the test but does not stop it: the caller gets an empty rectangle at
    // the origin, which inWindow accepts, so the failure recorded here is the one to look for. An
    // element that is found must have a UiRect, since the result of get is used unchecked.
    engine::Rect rectOf(const std::string& name) {
        engine::Object* o = world().findByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->get<engine::UiRect>()->pixelRect(app.width(), app.height()) : engine::Rect{};
    }
    Vec2 centreOf(const std::string& name) {
        engine::Rect r = rectOf(name);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // A player's tap on the element, then a few frames for the scene to answer.
    void tapOn(const std::string& name) {
        // The position is worked out afresh for each tap, so it follows the current scene and
        // window size. A missing element turns into a click at 0, 0.
        app.click(centreOf(name));
        app.frames(3);
    }
    bool inWindow(const std::string& name) {
        engine::Rect r = rectOf(name);
        // Only the right and top edges get half a pixel of slack for rounding: at width 540 a
        // right edge of 540.5 passes and 541 does not. The left and bottom edges must not be below
        // 0 at all.
        return r.x >= 0 && r.y >= 0 && r.x + r.width <= float(app.width()) + 0.5f &&
               r.y + r.height <= float(app.height()) + 0.5f;
    }
    void shoot(const std::string& file) {
        EXPECT_TRUE(app.screenshot(screenshotDir() / file)) << file;
    }
};

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from x 0
// to 10 and one from 10 to 20 are apart.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Both views and the panel, at each size: everything inside the window, nothing on top of
// anything else, and the reached marks drawn in the row's green.
TEST(StoreRender, ViewsAndPanelFitEverySize) {
    for (auto [width, height] : {std::pair{540, 960}, std::pair{360, 640}, std::pair{1280, 720}}) {
        // The size is part of each screenshot's name, so the three rounds do not overwrite each
        // other's pictures.
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        StoreApp s(width, height);
        ASSERT_TRUE(s.app.ok()) << s.app.error();
        // Written before the scene loads, so that the store is built from them. Gold level 3 is
        // what the mark checks below rely on: mark 2 is reached, mark 4 is not.
        s.world().prefs().setInt(vantor::keys::gold, 12500);
        s.world().prefs().setInt(vantor::keys::goldLv, 3);
        s.world().prefs().setInt(vantor::keys::lives, 10);
        s.world().prefs().setInt(vantor::keys::MidasTouch, 1);
        ASSERT_TRUE(s.world().loadSceneNow(sceneIndex::store));
        s.app.frames(20);
        s.shoot("store-upgrades-" + size + ".png");

        std::vector<std::string> top{
            "Back Button",           "Store Title",           "Gold Label",         "Prisms Label",
            "Gold To Prisms Button", "Prisms To Gold Button", "Switch View Button", "Video Button"};
        for (const char* row : {"Gold", "Double Points", "Freeze", "Invincibility", "Nuke", "Robot",
                                "Lives", "Fire Rate", "Rapid Fire"})
            top.push_back(std::string(row) + " Row");
        for (std::size_t i = 0; i < top.size(); ++i) {
            EXPECT_TRUE(s.inWindow(top[i])) << top[i];
            // Starting at i + 1 compares each pair once and never an element with itself: 17 names
            // give 136 pairs.
            for (std::size_t j = i + 1; j < top.size(); ++j)
                EXPECT_FALSE(overlap(s.rectOf(top[i]), s.rectOf(top[j])))
                    << top[i] << " / " << top[j];
        }
        EXPECT_TRUE(sameHue(
            s.app.pixel(int(s.centreOf("Gold Row Mark 2").x), int(s.centreOf("Gold Row Mark 2").y)),
            Color::hex(0x3ddc6a)));
        EXPECT_FALSE(sameHue(
            s.app.pixel(int(s.centreOf("Gold Row Mark 4").x), int(s.centreOf("Gold Row Mark 4").y)),
            Color::hex(0x3ddc6a)));

        // Mark 4 is the level after the saved 3. The tap only opens the question; nothing is
        // bought until the confirm button is tapped.
        s.tapOn("Gold Row Mark 4");
        EXPECT_TRUE(s.world().findByName("Purchase Panel")->activeSelf());
        s.shoot("store-purchase-panel-" + size + ".png");
        for (const char* part : {"Purchase Question", "Purchase Price", "Purchase Description",
                                 "Confirm Purchase Button", "Cancel Purchase Button"})
            EXPECT_TRUE(s.inWindow(part)) << part;
        s.tapOn("Cancel Purchase Button");
        // findByName has to return the panel while it is inactive too, because its result is used
        // without a null check.
        EXPECT_FALSE(s.world().findByName("Purchase Panel")->activeSelf());

        s.tapOn("Switch View Button");
        s.shoot("store-abilities-" + size + ".png");
        std::vector<std::string> cards;
        // The card names come from the store's own table, so an ability added there is checked
        // here without a change to the test.
        for (const char* ability : vantor::StoreConstants::purchaseTextsAbilities)
            cards.push_back(std::string(ability) + " Card");
        // The video button stays on screen in both views, so it must keep clear of the cards as
        // well as of the rows.
        cards.push_back("Video Button");
        for (std::size_t i = 0; i < cards.size(); ++i) {
            EXPECT_TRUE(s.inWindow(cards[i])) << cards[i];
            for (std::size_t j = i + 1; j < cards.size(); ++j)
                EXPECT_FALSE(overlap(s.rectOf(cards[i]), s.rectOf(cards[j])))
                    << cards[i] << " / " << cards[j];
        }
        s.tapOn("Lone Ranger Card");
        s.shoot("store-ability-panel-" + size + ".png");
        // The ability panel is closed by the same named button as the upgrade panel, which clears
        // the view before the video button is tapped.
        s.tapOn("Cancel Purchase Button");
        s.tapOn("Video Button");
        s.shoot("store-video-notice-" + size + ".png");
    }
}

// From the title into the store with gold earned in play, a lives and a double-points upgrade
// bought, and the next game starting with the extra life and the longer effect.
TEST(StoreRender, BoughtUpgradeReachesTheNextGame) {
    StoreApp s;
    ASSERT_TRUE(s.app.ok()) << s.app.error();
    // Gold as a finished game leaves it.
    s.world().prefs().setInt(vantor::keys::gold, 6200);
    ASSERT_TRUE(s.world().loadSceneNow(sceneIndex::title));
    s.app.frames(10);
    s.tapOn("Store Button");
    // Fatal, because every later tap looks for elements of the store scene.
    ASSERT_EQ(s.world().activeSceneIndex(), sceneIndex::store);
    s.app.frames(5);

    // Mark n stands for level n, so this asks for 4 lives.
    s.tapOn("Lives Row Mark 4");
    s.tapOn("Confirm Purchase Button");
    EXPECT_EQ(s.world().prefs().getInt(vantor::keys::lives), 4);
    // Four lives cost 5000: 6200 - 5000 = 1200, which still covers the next purchase.
    EXPECT_EQ(s.world().prefs().getInt(vantor::keys::gold), 1200);
    s.tapOn("Double Points Row Mark 2");
    s.tapOn("Confirm Purchase Button");
    EXPECT_EQ(s.world().prefs().getInt(vantor::keys::dpLv), 2);
    // The second level of double points costs 1000: 1200 - 1000 = 200.
    EXPECT_EQ(s.world().prefs().getInt(vantor::keys::gold), 200);
    s.shoot("store-after-purchase.png");

    s.tapOn("Back Button");
    ASSERT_EQ(s.world().activeSceneIndex(), sceneIndex::title);
    s.app.frames(5);
    s.tapOn("Play Endless Button");
    ASSERT_EQ(s.world().activeSceneIndex(), sceneIndex::game);
    s.app.frames(5);
    // Looked up only once the game scene is active, since the controller belongs to that scene.
    auto* gc = s.world().findComponent<vantor::GameController>();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->progress.lives, 4);
    // The game starts from the saved balance, so it shows the 200 left after both purchases and
    // not 0.
    EXPECT_EQ(gc->progress.gold, 200);
    // The double points bought run for their new level's time.
    gc->activateMultiplier();
    // No frame runs between the activation and this check, so the clock has not moved and the
    // difference is the full duration for level 2.
    EXPECT_FLOAT_EQ(gc->powerUps[vantor::TimedEffect::Multiplier].endTime - s.world().now(),
                    *vantor::PowerUpTimers::duration(2));
}

}  // namespace
