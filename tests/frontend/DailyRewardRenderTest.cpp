// The title menu and its daily-reward calendar through the SDL front end at a tall phone, a
// small phone and a landscape window: screenshots in <build>/screenshots/ (the menu, the open
// calendar, the calendar after a claim) and pixel checks that the open calendar shows today's
// claim button and the currencies' pictures.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "FrontendTestSupport.h"
#include "engine/UiRect.h"
#include "engine/WallClock.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/data/StoredInstant.h"
#include "game/economy/DailyRewardController.h"
#include "game/economy/DailyRewardItem.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"

namespace {

using engine::Color;
using engine::Vec2;
using namespace frontend_test;
using namespace std::chrono;

using frontend_test::WindowSize;

class DailyRewardRender : public ::testing::TestWithParam<WindowSize> {
protected:
    static sdlfront::TestAppOptions options() { return frontend_test::sized(GetParam()); }
    std::string suffix() const {
        return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + ".png";
    }
    Vec2 centreOf(const engine::Object& o) {
        engine::Rect r = o.get<engine::UiRect>()->pixelRect(app.width(), app.height());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Color colourAt(Vec2 p) { return app.pixel(int(p.x), int(p.y)); }

    sdlfront::TestApp app{options()};
};

TEST_P(DailyRewardRender, TitleAndTheOpenCalendar) {
    ASSERT_TRUE(app.ok()) << app.error();
    engine::World& world = app.world();
    vantor::firstRunSetup(world.prefs());
    // Two days of the streak claimed; the third can be claimed now.
    const engine::UtcTime start{sys_days{year{2026} / March / 1}.time_since_epoch()};
    world.prefs().setString(vantor::keys::dailyStreakStart, vantor::storedInstant::format(start));
    world.prefs().setString(vantor::keys::lastStreakAwarded,
                            vantor::storedInstant::format(start + hours{49}));
    world.useWallClock(std::make_unique<engine::ManualWallClock>(start + hours{74}));
    vantor::registerScenes(world);
    ASSERT_TRUE(world.loadSceneNow(vantor::sceneIndex::title));
    app.frames(30);
    EXPECT_TRUE(app.screenshot(screenshotDir() / ("title-" + suffix())));

    app.click(centreOf(*world.findByName("Daily Rewards Button")));
    app.frames(3);
    EXPECT_TRUE(app.screenshot(screenshotDir() / ("title-daily-" + suffix())));
    auto* rewards = world.findComponent<vantor::DailyRewardController>();
    ASSERT_NE(rewards, nullptr);
    ASSERT_EQ(rewards->rewardItemObjects.size(), 7u);
    auto& today = *rewards->rewardItemObjects[2]->get<vantor::DailyRewardItem>();
    EXPECT_EQ(today.dayText->text, "Today");
    // The claim button's green, left of its caption; the coin's gold and the prism's violet.
    engine::Rect button =
        today.claimButton->object().get<engine::UiRect>()->pixelRect(app.width(), app.height());
    Vec2 buttonEdge{button.x + button.width * 0.1f, button.y + button.height / 2};
    EXPECT_TRUE(sameHue(colourAt(buttonEdge), Color::hex(0x2fbf71)))
        << describe(colourAt(buttonEdge));
    Color coin = colourAt(centreOf(today.rewardImage->object()));
    EXPECT_TRUE(sameHue(coin, Color::hex(0xf7c040), 0.3f)) << describe(coin);
    auto& seventh = *rewards->rewardItemObjects[6]->get<vantor::DailyRewardItem>();
    // Greyed by its veil, but still violet: blue well above green.
    Color prism = colourAt(centreOf(seventh.rewardImage->object()) + Vec2{0, 1});
    EXPECT_GT(prism.b, prism.g * 1.3f) << describe(prism);

    // Claimed: the notice, and the next day counting down.
    app.click(Vec2{button.x + button.width / 2, button.y + button.height / 2});
    app.frames(3);
    EXPECT_TRUE(world.findByName("Daily Reward Claimed")->activeInHierarchy());
    EXPECT_EQ(world.prefs().getInt(vantor::keys::gold), 1000);
    EXPECT_TRUE(app.screenshot(screenshotDir() / ("title-daily-claimed-" + suffix())));
}

INSTANTIATE_TEST_SUITE_P(Windows, DailyRewardRender,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{360, 640},
                                           WindowSize{1280, 720}),
                         [](const auto& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

}  // namespace
