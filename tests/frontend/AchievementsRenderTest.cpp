// The achievements screen and the house video through the SDL front end, with screenshots in
// <build>/screenshots/ and pixel checks that each shows what it should.

#include <gtest/gtest.h>

#include <string>

#include "FrontendTestSupport.h"
#include "ads/HouseVideoProvider.h"
#include "engine/UiRect.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"

namespace {

using engine::Color;
using engine::Vec2;
using namespace frontend_test;

// Opens the game's achievements scene in an SDL test app and judges it by its layout rectangles
// and by the colours of drawn pixels. Screen's constructor runs the first-run setup and registers
// the scenes, leaving each test to check app.ok(), load a scene and run frames before it samples.
// The helpers lead from an object's name to its pixel rectangle, then to a point, then to a
// colour. The second test plays a house video over the same scene and skips it with a click.
struct Screen {
    sdlfront::TestApp app;

    explicit Screen(int width = 540, int height = 960) : app(options(width, height)) {
        vantor::firstRunSetup(app.world().prefs());
        vantor::registerScenes(app.world());
    }
    // Static because the constructor calls it to initialise app, before the Screen is complete.
    static sdlfront::TestAppOptions options(int width, int height) {
        sdlfront::TestAppOptions o;
        o.width = width;
        o.height = height;
        return o;
    }
    engine::World& world() { return app.world(); }
    // A missing object, or one without a UiRect, gives a default Rect instead of a crash.
    engine::Rect rectOf(const std::string& name) {
        engine::Object* o = world().findByName(name);
        if (!o || !o->get<engine::UiRect>()) return {};
        return o->get<engine::UiRect>()->pixelRect(app.width(), app.height());
    }
    Vec2 centreOf(const std::string& name) {
        engine::Rect r = rectOf(name);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Edges count as inside: in a 540 wide window, x 500 with width 40 passes and width 41 fails.
    // Only the rectangle is tested, not whether something covers it.
    bool onScreen(const std::string& name) {
        engine::Rect r = rectOf(name);
        return r.width > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= float(app.width()) &&
               r.y + r.height <= float(app.height());
    }
    Color colourAt(Vec2 p) { return app.pixel(int(p.x), int(p.y)); }
    // A point of a button's face clear of its caption: just inside its left edge.
    Color faceOf(const std::string& name) {
        engine::Rect r = rectOf(name);
        return colourAt({r.x + 4, r.y + r.height / 2});
    }
    void shoot(const std::string& file) {
        EXPECT_TRUE(app.screenshot(screenshotDir() / file)) << file;
    }
};

TEST(AchievementsRender, FitsEveryScreenAndShowsClaimableRowsAndStars) {
    struct Size {
        int width, height;
    };
    for (Size size : {Size{540, 960}, Size{360, 640}, Size{1280, 720}}) {
        std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(tag);
        Screen s(size.width, size.height);
        ASSERT_TRUE(s.app.ok()) << s.app.error();
        engine::PreferenceStore& prefs = s.world().prefs();
        // The preferences go in before the scene loads, so its rows can start from them. The
        // checks below expect row 1 claimable, row 3 not, and row 4 finished.
        prefs.setInt(vantor::keys::gold, 1250);
        prefs.setInt(vantor::keys::ACH_GamesVal, 7);
        prefs.setInt(vantor::keys::ACH_DeathsLevel, 3);
        prefs.setInt(vantor::keys::ACH_DeathsVal, 640);
        prefs.setInt(vantor::keys::ACH_TouchLevel, 5);
        prefs.setInt(vantor::keys::ACH_TouchVal, 6400);
        prefs.setInt(vantor::keys::ACH_KillsVal, 12);
        prefs.setInt(vantor::keys::ACH_Reach20, 1);
        ASSERT_TRUE(s.world().loadSceneNow(vantor::sceneIndex::achievements));
        s.app.frames(3);
        s.shoot("achievements-" + tag + ".png");
        for (int n = 1; n <= 10; ++n) {
            std::string row = "Achievement " + std::to_string(n);
            EXPECT_TRUE(s.onScreen(row)) << row;
            EXPECT_TRUE(s.onScreen(row + " Claim")) << row;
        }
        EXPECT_TRUE(s.onScreen("Achievements Back Button"));
        EXPECT_TRUE(s.onScreen("Achievements Gold"));
        // A claimable button is green; one that is not is drawn greyed.
        EXPECT_TRUE(sameHue(s.faceOf("Achievement 1 Claim"), Color::hex(0x2fbf71)));
        EXPECT_FALSE(sameHue(s.faceOf("Achievement 3 Claim"), Color::hex(0x2fbf71)));
        // The finished row's middle star is lit (yellow).
        Color star = s.colourAt(s.centreOf("Achievement 4 Star 2"));
        // Blue has to stay low as well, since a white star would pass the red and green checks.
        EXPECT_GT(star.r, 0.8f) << describe(star);
        EXPECT_GT(star.g, 0.8f) << describe(star);
        EXPECT_LT(star.b, 0.7f) << describe(star);
    }
}

TEST(AchievementsRender, HouseVideoMidClipWithItsSkipControl) {
    Screen s;
    ASSERT_TRUE(s.app.ok()) << s.app.error();
    ads::HouseVideoProvider provider(s.world());
    provider.initialise("vantor-house", false);
    ASSERT_TRUE(s.world().loadSceneNow(vantor::sceneIndex::achievements));
    s.app.frames(2);
    provider.show("rewardedVideo");
    // 240 frames, then 180 more below: the skip control must still be inactive at the first stop
    // and active by the second.
    s.app.frames(60 * 4);
    s.shoot("house-video-early.png");
    // The result is dereferenced at once, so findByName has to return the control even while it is
    // inactive.
    EXPECT_FALSE(s.world().findByName("House Video Skip")->activeSelf());
    s.app.frames(60 * 3);
    s.shoot("house-video.png");
    // An ASSERT, because the click below needs the control to be there.
    ASSERT_TRUE(s.world().findByName("House Video Skip")->activeSelf());
    // The clip covers the screen: the achievements' claim buttons are hidden behind it.
    Color cover = s.colourAt(s.centreOf("Achievement 1 Claim"));
    EXPECT_FALSE(sameHue(cover, Color::hex(0x2fbf71))) << describe(cover);
    s.app.click(s.centreOf("House Video Skip"));
    s.app.frames(3);
    EXPECT_FALSE(provider.playing());
    // The video's object must be gone, not just inactive, as findByName finds inactive objects
    // too.
    EXPECT_EQ(s.world().findByName("House Video"), nullptr);
}

}  // namespace
