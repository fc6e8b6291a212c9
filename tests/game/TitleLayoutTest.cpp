// The title menu's layout by its UI rectangles, at a tall phone, a small phone and a landscape
// window: every element inside the window and none over another, the calendar panel included.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Object.h"
#include "engine/UiRect.h"
#include "engine/WallClock.h"
#include "game/data/PrefKeys.h"
#include "game/data/StoredInstant.h"
#include "game/economy/DailyRewardController.h"
#include "game/shell/SceneIndex.h"
#include "tests/game/ShellSceneFixture.h"
#include "tests/game/UiLayoutCheck.h"

namespace shelltest {
namespace {

class TitleLayout : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        app.runner.setScreenSize(GetParam().width, GetParam().height);
        ASSERT_TRUE(app.world.loadSceneNow(vantor::sceneIndex::title));
        app.runner.frame();
    }
    engine::Rect window() const { return probe().window(); }
    engine::Rect rectOf(const engine::Object& o) const { return probe().rectOf(o); }
    std::vector<Box> shownChildren(const engine::Object& parent) const {
        return probe().shownChildren(parent, true);
    }
    LayoutProbe probe() const { return {GetParam()}; }

    void expectCalendarFits() {
        engine::Object& card = app.named("Daily Rewards Panel Card");
        expectApartAndInside(shownChildren(card), window());
        auto* rewards = app.world.findComponent<vantor::DailyRewardController>();
        ASSERT_NE(rewards, nullptr);
        std::vector<Box> days;
        for (auto& item : rewards->rewardItemObjects) days.push_back({item->name(), rectOf(*item)});
        ASSERT_EQ(days.size(), 7u);
        expectApartAndInside(days, rectOf(app.named("Daily Reward Days")));
        // Within a day: its number, picture, amount and claim button or countdown side by side
        // (the grey veil covers the whole day on purpose).
        for (auto& item : rewards->rewardItemObjects) {
            std::vector<Box> parts;
            for (const Box& b : shownChildren(*item))
                if (b.name != "Gray Gradient") parts.push_back(b);
            SCOPED_TRACE(item->name());
            expectApartAndInside(parts, rectOf(*item));
        }
    }

    ShellWorld app;
};

TEST_P(TitleLayout, TheOpenCalendarFitsWithItsDaysApart) {
    // Day 1 can be claimed: a claim button first, then the notice and day 2's countdown.
    const engine::UtcTime start{
        std::chrono::sys_days{std::chrono::year{2026} / std::chrono::March / 1}.time_since_epoch()};
    app.world.prefs().setString(vantor::keys::dailyStreakStart,
                                vantor::storedInstant::format(start));
    app.world.prefs().setString(vantor::keys::lastStreakAwarded,
                                vantor::storedInstant::format(vantor::storedInstant::never()));
    app.world.useWallClock(
        std::make_unique<engine::ManualWallClock>(start + std::chrono::hours{30}));
    ASSERT_TRUE(app.press("Daily Rewards Button"));
    {
        SCOPED_TRACE("claimable");
        expectCalendarFits();
    }
    ASSERT_TRUE(app.press("Claim Button"));
    ASSERT_TRUE(app.named("Daily Reward Claimed").activeInHierarchy());
    SCOPED_TRACE("claimed");
    expectCalendarFits();
}

TEST_P(TitleLayout, EveryElementIsInsideTheWindowAndNoneOverlaps) {
    std::vector<Box> boxes = shownChildren(app.named("Title Canvas"));
    // The online parts stand on a canvas of their own, at the places the menu keeps for them.
    for (const Box& online : shownChildren(app.named("Online Canvas"))) boxes.push_back(online);
    std::vector<std::string> expected = {
        "Title Logo",         "Title Tagline",      "Play Levels Button",    "Play Endless Button",
        "How To Play Button", "Store Button",       "Achievements Button",   "Daily Rewards Button",
        "Music Toggle",       "Reset Data Button",  "Privacy Policy Button", "Welcome Text",
        "Tip Text",           "Leaderboard Button", "Settings Button"};
    std::vector<std::string> names;
    for (const Box& b : boxes) names.push_back(b.name);
    EXPECT_EQ(names, expected);
    expectApartAndInside(boxes, window());
}

INSTANTIATE_TEST_SUITE_P(Windows, TitleLayout,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{360, 640},
                                           WindowSize{1280, 720}),
                         [](const auto& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

}  // namespace
}  // namespace shelltest
