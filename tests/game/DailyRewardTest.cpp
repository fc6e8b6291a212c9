// The daily-reward calendar through the real title scene: the streak over a table of saved
// instants and clock readings, claims made by pressing the day's button, the countdown, damaged
// saved values, and the title's buttons to the store and the achievements.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/WallClock.h"
#include "game/data/PrefKeys.h"
#include "game/data/StoredInstant.h"
#include "game/economy/DailyRewardController.h"
#include "game/economy/DailyRewardItem.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "tests/game/ShellSceneFixture.h"

namespace shelltest {
namespace {

namespace keys = vantor::keys;
namespace sceneIndex = vantor::sceneIndex;
namespace instant = vantor::storedInstant;
using namespace std::chrono;
using vantor::DailyRewardController;
using vantor::DailyRewardItem;

// The streak's start in most cases: 1 March 2026, 09:00 UTC.
const engine::UtcTime kStart{sys_days{year{2026} / March / 1}.time_since_epoch() + hours{9}};

// Negative hours give an instant before the streak's start, which the cases with a clock set back
// rely on.
engine::UtcTime after(hours h, seconds s = seconds{0}) {
    return kStart + h + s;
}

// The title scene on a clock the test sets.
class Calendar : public ::testing::Test {
protected:
    void SetUp() override {
        // The world takes ownership of the clock. The raw pointer is taken before the move so that
        // tests can go on setting the time, and it is valid as long as the world keeps this clock.
        auto manual = std::make_unique<engine::ManualWallClock>(kStart);
        clock = manual.get();
        app.world.useWallClock(std::move(manual));
    }

    engine::PreferenceStore& prefs() { return app.world.prefs(); }
    // Writes the saved pair straight to the preferences. Call it before openTitle, whose start
    // already fetches the state; an empty lastClaim is saved as the text for never.
    void store(engine::UtcTime start, std::optional<engine::UtcTime> lastClaim) {
        prefs().setString(keys::dailyStreakStart, instant::format(start));
        prefs().setString(keys::lastStreakAwarded,
                          instant::format(lastClaim.value_or(instant::never())));
    }
    void openTitle() {
        ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
        // The controller does its first fetch as the scene starts, so a frame has to pass before
        // its state means anything.
        app.runner.frame();
        rewards = app.world.findComponent<DailyRewardController>();
        ASSERT_NE(rewards, nullptr);
    }
    // The player presses the title's daily-rewards button.
    void openCalendar() {
        ASSERT_TRUE(app.press("Daily Rewards Button"));
        ASSERT_EQ(rewards->rewardItemObjects.size(), 7u);
    }
    void closeCalendar() { ASSERT_TRUE(app.press("Daily Rewards Close Button")); }
    // Looks the item up again on each call, since a claim rebuilds the week and a reference kept
    // from before could point to an item that is gone. A missing component throws, because a
    // reference has no null to return.
    DailyRewardItem& day(int index) {
        auto* item =
            rewards->rewardItemObjects.at(static_cast<std::size_t>(index))->get<DailyRewardItem>();
        if (!item) throw std::runtime_error("no day item");
        return *item;
    }
    // Presses the day's claim button as a player would (false when it is not there to press).
    bool claim(int index) { return app.runner.click(*day(index).claimButton); }
    // Counts buttons that are active together with all their parents, so the result means
    // something only while the panel is open.
    int claimButtonsShown() {
        int shown = 0;
        for (int i = 0; i < 7; ++i) shown += day(i).claimButton->object().activeInHierarchy();
        return shown;
    }

    ShellWorld app;
    engine::ManualWallClock* clock = nullptr;
    DailyRewardController* rewards = nullptr;
};

TEST_F(Calendar, FreshInstallStartsAStreakAndShowsWeekOneWithItsCountdown) {
    // Makes sure that no saved start or claim is found, which is what sends the controller down
    // the path of a new streak.
    prefs().deleteAll();
    // The capture has to be in place before the title opens, as the message is logged during the
    // scene's start.
    engine::LogCapture log(app.world.log());
    openTitle();
    // The title's start fetches the state without showing it.
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "restarting Daily Bonus"));
    EXPECT_EQ(prefs().getString(keys::dailyStreakStart), instant::format(kStart));
    EXPECT_EQ(prefs().getString(keys::lastStreakAwarded), "0001-01-01T00:00:00.0000000");
    EXPECT_FALSE(app.named("Daily Rewards Panel").activeSelf());

    // One second into the streak, day 1 is 24 hours minus one second away, hence the 23:59:59
    // below.
    clock->advance(seconds{1});
    openCalendar();
    EXPECT_TRUE(app.named("Daily Rewards Panel").activeSelf());
    EXPECT_EQ(app.named("Week Multiplier").get<engine::Text>()->text, "1x");
    const char* amounts[] = {"100 Gold",  "500 Gold",  "1000 Gold", "1750 Gold",
                             "2500 Gold", "5000 Gold", "10 Prisms"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(day(i).dayText->text, "Day " + std::to_string(i + 1));
        EXPECT_EQ(day(i).rewardAmountText->text, amounts[i]);
        // Only the day the streak is at is not greyed, and it alone shows a countdown. On a new
        // streak that is index 0.
        EXPECT_EQ(day(i).grayGradient->object().activeSelf(), i != 0);
        EXPECT_EQ(day(i).availableAtText->object().activeSelf(), i == 0);
        EXPECT_EQ(day(i).rewardImage->sprite, i == 6 ? rewards->prismSprite : rewards->goldSprite);
    }
    EXPECT_EQ(claimButtonsShown(), 0);
    EXPECT_EQ(day(0).availableAtText->text, "Available in: 23:59:59");

    // The countdown runs on by itself while the panel is open.
    clock->advance(seconds{10});
    // Game time drives the refresh while the manual clock supplies the value. The clock has moved
    // 11 seconds in all, and 24:00:00 less 11 seconds is 23:59:49; the 1.1 seconds run here do not
    // count.
    app.world.runFor(1.1);
    EXPECT_EQ(day(0).availableAtText->text, "Available in: 23:59:49");

    // While it is open nothing of the menu behind it can be pressed.
    EXPECT_FALSE(app.press("Play Levels Button"));
    EXPECT_FALSE(app.press("Reset Data Button"));
    closeCalendar();
    EXPECT_FALSE(app.named("Daily Rewards Panel").activeSelf());
    EXPECT_TRUE(app.press("Reset Data Button"));
}

// One fetch over saved instants and a clock reading: which day the streak is at, whether it can
// be claimed, and whether the streak had to start again.
struct StreakCase {
    const char* name;
    engine::UtcTime start;
    std::optional<engine::UtcTime> lastClaim;  // none: never
    engine::UtcTime now;
    // Position within the week, from 0 to 6, so it starts over at 0 on day 8.
    int currentIndex;
    // -1 when nothing can be claimed at this moment; otherwise the same index as currentIndex.
    int claimableIndex;
    // The number of the week, starting at 1, by which the week's rewards are multiplied.
    int multiplier;
    bool restarted;
};

class Streak : public Calendar, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(Streak, FetchFindsTheDayAndWhetherItCanBeClaimed) {
    const StreakCase& c = GetParam();
    store(c.start, c.lastClaim);
    // The clock is set before the title opens, because its start already fetches and may restart
    // the streak on the strength of the time it reads.
    clock->set(c.now);
    engine::LogCapture log(app.world.log());
    openTitle();
    openCalendar();
    EXPECT_EQ(rewards->currentIndex, c.currentIndex);
    EXPECT_EQ(rewards->claimableIndex, c.claimableIndex);
    EXPECT_EQ(rewards->weeklyMultiplier, c.multiplier);
    EXPECT_EQ(log.contains(engine::LogLevel::Error, "streak broken"), c.restarted);
    std::string storedStart = prefs().getString(keys::dailyStreakStart);
    // A broken streak starts again at the current reading; in the other cases the saved start must
    // come through unchanged.
    EXPECT_EQ(storedStart, instant::format(c.restarted ? c.now : c.start));
    EXPECT_EQ(claimButtonsShown(), c.claimableIndex >= 0 ? 1 : 0);
    if (c.claimableIndex >= 0) {
        EXPECT_EQ(day(c.claimableIndex).dayText->text, "Today");
    }
    // Claimable or not, the day the streak is at is the one not greyed.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(day(i).grayGradient->object().activeSelf(), i != c.currentIndex) << i;
}

const hours kH{1};
// Day n can be claimed from n to n + 1 days after the start, and no sooner than 24 hours after the
// last claim. For day 18, 17 full days have gone before: 17 % 7 gives index 3 and 17 / 7 + 1 gives
// week 3.
INSTANTIATE_TEST_SUITE_P(
    Calendar, Streak,
    ::testing::Values(
        StreakCase{"TenHoursInNothingYet", kStart, {}, after(10 * kH), 0, -1, 1, false},
        StreakCase{"ThirtyHoursDayOneOpen", kStart, {}, after(30 * kH), 0, 0, 1, false},
        StreakCase{"FiftyHoursUnclaimedBreaks", kStart, {}, after(50 * kH), 0, -1, 1, true},
        // Day 1 claimed at 1 day 23 hours: day 2 opens 24 hours later and closes at 3 days.
        StreakCase{"DayTwoNotYet", kStart, after(47 * kH), after(71 * kH, seconds{-1}), 1, -1, 1,
                   false},
        StreakCase{"DayTwoOpens", kStart, after(47 * kH), after(71 * kH), 1, 1, 1, false},
        StreakCase{"DayTwoLastSecond", kStart, after(47 * kH), after(72 * kH, seconds{-1}), 1, 1, 1,
                   false},
        StreakCase{"DayTwoMissed", kStart, after(47 * kH), after(72 * kH), 0, -1, 1, true},
        // The seventh day claimed: week 2 begins.
        StreakCase{"WeekTwoDayEight", kStart, after(7 * 24 * kH + kH), after(8 * 24 * kH + 2 * kH),
                   0, 0, 2, false},
        StreakCase{"WeekThreeDayEighteen", kStart, after(17 * 24 * kH + kH),
                   after(18 * 24 * kH + 2 * kH), 3, 3, 3, false},
        // A clock set back three days: nothing to claim, and the streak holds.
        StreakCase{"ClockSetBack", kStart, after(30 * kH), after(-72 * kH), 1, -1, 1, false},
        StreakCase{"ClockSetBackBeforeAnyClaim", kStart, {}, after(-72 * kH), 0, -1, 1, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Calendar, ClaimingPaysTheDayAndTurnsItIntoTheNextDaysCountdown) {
    store(kStart, {});
    prefs().setInt(keys::gold, 40);
    // 30 hours falls in day 1's window, which runs from 24 to 48 hours after the start.
    clock->set(after(30 * kH));
    openTitle();
    openCalendar();
    ASSERT_TRUE(claim(0));
    EXPECT_EQ(prefs().getInt(keys::gold), 140);
    // The moment of the claim is saved, not the moment the day opened, so the next wait is counted
    // from when the player pressed the button.
    EXPECT_EQ(prefs().getString(keys::lastStreakAwarded), instant::format(after(30 * kH)));
    engine::Object& notice = app.named("Daily Reward Claimed");
    EXPECT_TRUE(notice.activeInHierarchy());
    EXPECT_EQ(notice.get<engine::Text>()->text, "Claimed 100 Gold!");
    // Rebuilt at once: day 2 is next, 24 hours away, and nothing can be claimed again.
    EXPECT_EQ(claimButtonsShown(), 0);
    EXPECT_EQ(day(0).dayText->text, "Day 1");
    EXPECT_TRUE(day(0).grayGradient->object().activeSelf());
    EXPECT_FALSE(day(1).grayGradient->object().activeSelf());
    // The clock has not moved since the claim, so the full 24 hours are still to go.
    EXPECT_EQ(day(1).availableAtText->text, "Available in: 24:00:00");
    // A day that is not claimable pays nothing, whatever calls it.
    day(1).OnClaim();
    EXPECT_EQ(prefs().getInt(keys::gold), 140);
}

TEST_F(Calendar, AWeekOfClaimsPaysSevenRewardsAndWeekTwoPaysDouble) {
    store(kStart, {});
    prefs().setInt(keys::gold, 0);
    prefs().setInt(keys::prisms, 50);
    openTitle();
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        // Claims at one hour past each full day, exactly 24 hours apart. That is the shortest wait
        // allowed, and it falls inside each day's window.
        clock->set(after(k * 24 * kH + kH));
        openCalendar();
        ASSERT_TRUE(claim(k - 1));
        // The calendar must be closed before the next round, or the title's button could not be
        // pressed to fetch the state for the new time.
        closeCalendar();
    }
    EXPECT_EQ(prefs().getInt(keys::gold), 100 + 500 + 1000 + 1750 + 2500 + 5000);
    // The seventh day pays prisms, so 50 becomes 60 and the gold total covers just the first six
    // days.
    EXPECT_EQ(prefs().getInt(keys::prisms), 60);

    // 24 hours after the claim of day 7, made at 7 days and 1 hour, so day 8 is open at once.
    clock->set(after(8 * 24 * kH + kH));
    openCalendar();
    EXPECT_EQ(app.named("Week Multiplier").get<engine::Text>()->text, "2x");
    const char* amounts[] = {"200 Gold",  "1000 Gold",  "2000 Gold", "3500 Gold",
                             "5000 Gold", "10000 Gold", "20 Prisms"};
    for (int i = 0; i < 7; ++i) {
        // The labels go on counting from the streak's start: index 1 in the second week is day 9,
        // not day 2.
        EXPECT_EQ(day(i).dayText->text, i == 0 ? "Today" : "Day " + std::to_string(8 + i)) << i;
        EXPECT_EQ(day(i).rewardAmountText->text, amounts[i]) << i;
    }
}

TEST_F(Calendar, WeekThreeDayFourPaysThreeTimesItsGold) {
    store(kStart, after(17 * 24 * kH + kH));
    prefs().setInt(keys::gold, 0);
    clock->set(after(18 * 24 * kH + 2 * kH));
    openTitle();
    openCalendar();
    // Day 4 is worth 1750 gold, and the third week triples it to 5250.
    EXPECT_EQ(day(3).rewardAmountText->text, "5250 Gold");
    ASSERT_TRUE(claim(3));
    EXPECT_EQ(prefs().getInt(keys::gold), 5250);
}

TEST_F(Calendar, GoldNearTheTopSaturatesInsteadOfWrapping) {
    store(kStart, {});
    // Leaves room for 50 more while the day pays 100, so a plain addition would overflow the int.
    prefs().setInt(keys::gold, INT_MAX - 50);
    clock->set(after(30 * kH));
    openTitle();
    openCalendar();
    ASSERT_TRUE(claim(0));
    EXPECT_EQ(prefs().getInt(keys::gold), INT_MAX);
}

TEST_F(Calendar, AStreakOfMillenniaPaysTheLargestAmountsWithoutWrapping) {
    // Claimed every day since year 1, as far as the saved pair and the clock say.
    const engine::UtcTime year9000{sys_days{year{9000} / January / 1}.time_since_epoch()};
    // One day later than the instant that stands for never, 1 January of year 1, which could not
    // serve as a start.
    store(engine::UtcTime{sys_days{year{1} / January / 2}.time_since_epoch()},
          year9000 - hours{13});
    // 25 hours after the last claim, so the wait is over and the new day's window is open.
    clock->set(year9000 + hours{12});
    openTitle();
    openCalendar();
    // Close to 9000 years are about 469,500 weeks. Times 5000 gold that is roughly 2.3 billion,
    // more than an int can hold, which is why day 6 is expected at INT_MAX below.
    EXPECT_GT(rewards->weeklyMultiplier, 400'000);
    ASSERT_GE(rewards->claimableIndex, 0);
    for (int i = 0; i < 7; ++i) {
        EXPECT_GT(day(i).rewardData.RewardAmount, 0) << i;
        EXPECT_GT(day(i).rewardData.Day, 0) << i;
    }
    EXPECT_EQ(day(5).rewardData.RewardAmount, INT_MAX);
    prefs().setInt(keys::gold, INT_MAX - 10);
    prefs().setInt(keys::prisms, INT_MAX - 10);
    int index = rewards->claimableIndex;
    ASSERT_TRUE(claim(index));
    // Which day the calendar has reached follows from the dates, so the balance to check is picked
    // by index: entry 6 pays prisms, the others gold.
    EXPECT_EQ(prefs().getInt(index == 6 ? keys::prisms : keys::gold), INT_MAX);
}

TEST_F(Calendar, AClockSetBackCountsTheWholeWaitAndTheStreakGoesOnOnceTimeCatchesUp) {
    store(kStart, after(30 * kH));
    clock->set(after(-72 * kH));
    openTitle();
    openCalendar();
    // Day 2 opens 24 hours after the claim: 126 hours from the clock's reading.
    EXPECT_EQ(day(1).availableAtText->text, "Available in: 126:00:00");
    closeCalendar();
    // The claim at 30 hours opens day 2 at 54, and its window closes at 72, so 56 lies inside it.
    clock->set(after(56 * kH));
    openCalendar();
    EXPECT_EQ(rewards->claimableIndex, 1);
}

// Saved texts that are no instant, or instants no streak can have: each is replaced (and the
// replacement logged), and the calendar still shows a week it can stand behind.
struct DamagedCase {
    const char* name;
    std::string start, lastClaim;
    // Matched as part of a message, so a case can give as much of the wording as matters to it.
    std::string logged;  // what the warning says, or part of it
    // What the preferences must hold after the repair; a value that was sound is expected back as
    // it was.
    std::string startAfter, lastAfter;
    int claimableIndex;
};

class DamagedStreak : public Calendar, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStreak, IsRepairedAndLogged) {
    const DamagedCase& c = GetParam();
    prefs().setString(keys::dailyStreakStart, c.start);
    prefs().setString(keys::lastStreakAwarded, c.lastClaim);
    // All cases share this time. It is the instant a replaced start is given, and day 1 is open
    // then for a streak whose start was kept.
    clock->set(after(30 * kH));
    engine::LogCapture log(app.world.log());
    openTitle();
    openCalendar();
    EXPECT_TRUE(log.mentions(engine::LogLevel::Warning, c.logged)) << c.logged;
    EXPECT_EQ(prefs().getString(keys::dailyStreakStart), c.startAfter);
    EXPECT_EQ(prefs().getString(keys::lastStreakAwarded), c.lastAfter);
    // A replaced start leaves nothing to claim, as its first 24 hours only begin now. When just
    // the last claim was unreadable the start is kept, and day 1 can be claimed.
    EXPECT_EQ(rewards->claimableIndex, c.claimableIndex);
    EXPECT_EQ(rewards->weeklyMultiplier, 1);
    EXPECT_EQ(day(0).dayText->text, c.claimableIndex == 0 ? "Today" : "Day 1");
}

// Has to stay below kStart, because globals of one source file are initialised in the order in
// which they are defined.
const std::string kNowText = instant::format(after(30 * kH));
const std::string kNever = "0001-01-01T00:00:00.0000000";
// 30 February has the right form but is no date, so it counts as unreadable. A claim earlier than
// its start makes the pair contradict itself, and both values are replaced.
INSTANTIATE_TEST_SUITE_P(
    Calendar, DamagedStreak,
    ::testing::Values(
        DamagedCase{"StartUnreadable", "yesterday", kNever,
                    "dailyStreakStart held \"yesterday\", not an instant: replaced by " + kNowText,
                    kNowText, kNever, -1},
        DamagedCase{"StartNever", kNever, kNever, "dailyStreakStart held", kNowText, kNever, -1},
        DamagedCase{"LastClaimUnreadable", instant::format(kStart), "2026-02-30T00:00:00.0000000Z",
                    "lastStreakAwarded held \"2026-02-30T00:00:00.0000000Z\"",
                    instant::format(kStart), kNever, 0},
        DamagedCase{"LastClaimBeforeTheStart", instant::format(kStart),
                    instant::format(after(-10 * kH)), "is earlier than the streak's start",
                    kNowText, kNever, -1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DailyRewardCountdown, ShowsWholeHoursMinutesAndSecondsAndNeverGoesBelowZero) {
    struct Case {
        engine::UtcTicks left;
        const char* text;
    };
    // Fractions of a second are dropped, not rounded, so 999 milliseconds show as zero. Hours go
    // past 24 instead of turning into days, and a time already gone by shows as zero too.
    const Case cases[] = {
        {duration_cast<engine::UtcTicks>(hours{24} - milliseconds{1}), "23:59:59"},
        {duration_cast<engine::UtcTicks>(hours{24}), "24:00:00"},
        {duration_cast<engine::UtcTicks>(hours{126} + minutes{5} + seconds{7}), "126:05:07"},
        {duration_cast<engine::UtcTicks>(milliseconds{999}), "00:00:00"},
        {engine::UtcTicks{0}, "00:00:00"},
        {duration_cast<engine::UtcTicks>(-hours{3}), "00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(DailyRewardItem::countdownText(c.left), c.text);
}

TEST_F(Calendar, FarFutureStartShowsAWaitingWeekWithoutBreaking) {
    // The start is on the last day of year 9999, so the 24 hour wait for day 1 ends in year 10000.
    store(engine::UtcTime{sys_days{year{9999} / December / 31}.time_since_epoch()}, {});
    openTitle();
    openCalendar();
    EXPECT_EQ(rewards->claimableIndex, -1);
    EXPECT_EQ(claimButtonsShown(), 0);
    // rfind with position 0 can match only at the front of the text, so this checks the prefix.
    // The length of the wait is left open.
    EXPECT_EQ(day(0).availableAtText->text.rfind("Available in: ", 0), 0u);
}

// --- the title's buttons to the store and the achievements ---

struct SceneButtonCase {
    const char* button;
    int index;
};

class SceneButton : public ::testing::TestWithParam<SceneButtonCase> {};

TEST_P(SceneButton, SavesAndLoadsItsSceneByIndex) {
    ShellWorld app;
    bool built = false;
    // Takes the place of the real scene, so the test sees that the load happened without depending
    // on what that scene builds.
    app.world.registerScene(GetParam().index, "Stand-in", [&](engine::World&) { built = true; });
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();
    // Changed in memory after the title has opened and not saved by the test, so the value read
    // from the reopened store must have been written by the button press.
    app.world.prefs().setInt(keys::gold, 321);
    ASSERT_TRUE(app.press(GetParam().button));
    // The press asks for the new scene, and a frame is run before the result is checked.
    app.runner.frame();
    EXPECT_TRUE(built);
    EXPECT_EQ(app.world.activeSceneIndex(), GetParam().index);
    EXPECT_EQ(app.reopen()->getInt(keys::gold), 321);
}

// With the shell's own scenes registered, each button opens the real scene it names.
TEST_P(SceneButton, OpensTheShellsOwnScene) {
    // Declared before the world so that it is destroyed after it, and the folder outlives the
    // preference store that keeps its file there.
    testsupport::TempDir dir;
    engine::World world;
    world.usePreferences(
        std::make_unique<engine::PreferenceStore>(world.log(), dir.path() / "prefs.sqlite"));
    vantor::registerShellScenes(world);
    ASSERT_TRUE(world.hasScene(GetParam().index));
    headless::HeadlessRunner runner{world};
    // The screen size is set before the scene is loaded, so the button is laid out for this size
    // when it is clicked.
    runner.setScreenSize(1080, 1920);
    ASSERT_TRUE(world.loadSceneNow(sceneIndex::title));
    runner.frame();
    ASSERT_TRUE(runner.click(*world.findByName(GetParam().button)->get<engine::Button>()));
    // Two frames leave time for the change of scene and for the title's objects to be removed,
    // which the last check depends on.
    runner.frame();
    runner.frame();
    EXPECT_EQ(world.activeSceneIndex(), GetParam().index);
    EXPECT_EQ(world.findByName(GetParam().button), nullptr) << "the title is gone";
}

INSTANTIATE_TEST_SUITE_P(Title, SceneButton,
                         ::testing::Values(SceneButtonCase{"Store Button", sceneIndex::store},
                                           SceneButtonCase{"Achievements Button",
                                                           sceneIndex::achievements}),
                         [](const auto& param) {
                             std::string name = param.param.button;
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at its first space: "Store Button" becomes "Store".
                             return name.substr(0, name.find(' '));
                         });

}  // namespace
}  // namespace shelltest
