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
#include "game/economy/DailyRewardController.h"
#include "game/economy/StoredInstant.h"
#include "game/shell/SceneIndex.h"
#include "tests/game/ShellSceneFixture.h"

namespace shelltest {
namespace {

struct WindowSize {
    int width, height;
};

struct Box {
    std::string name;
    engine::Rect rect;
};

constexpr float kSlack = 0.5f;  // pixels of rounding

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width &&
           a.y + kSlack < b.y + b.height && b.y + kSlack < a.y + a.height;
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

std::string describe(const engine::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) +
           " x " + std::to_string(r.height);
}

class TitleLayout : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        app.runner.setScreenSize(GetParam().width, GetParam().height);
        ASSERT_TRUE(app.world.loadSceneNow(vantor::sceneIndex::title));
        app.runner.frame();
    }
    engine::Rect window() const {
        return {0, 0, float(GetParam().width), float(GetParam().height)};
    }
    engine::Rect rectOf(const engine::Object& o) const {
        return o.get<engine::UiRect>()->pixelRect(GetParam().width, GetParam().height);
    }
    // The element and every shown part of it (a caption may reach past its icon).
    engine::Rect extent(const engine::Object& o) const {
        engine::Rect r = rectOf(o);
        for (const engine::Object* child : o.transform().children()) {
            if (!child->activeSelf() || !child->get<engine::UiRect>()) continue;
            engine::Rect c = extent(*child);
            float right = std::max(r.x + r.width, c.x + c.width);
            float topEdge = std::max(r.y + r.height, c.y + c.height);
            r.x = std::min(r.x, c.x);
            r.y = std::min(r.y, c.y);
            r.width = right - r.x;
            r.height = topEdge - r.y;
        }
        return r;
    }
    std::vector<Box> shownChildren(const engine::Object& parent) const {
        std::vector<Box> boxes;
        for (const engine::Object* child : parent.transform().children())
            if (child->activeSelf() && child->get<engine::UiRect>())
                boxes.push_back({child->name(), extent(*child)});
        return boxes;
    }
    void expectApartAndInside(const std::vector<Box>& boxes, const engine::Rect& within) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(inside(boxes[i].rect, within))
                << boxes[i].name << " at " << describe(boxes[i].rect) << " leaves "
                << describe(within);
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(overlap(boxes[i].rect, boxes[j].rect))
                    << boxes[i].name << " " << describe(boxes[i].rect) << " overlaps "
                    << boxes[j].name << " " << describe(boxes[j].rect);
        }
    }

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
