// The store's video button: five videos per 24-hour window anchored at its first video, the
// service's results and the 500 gold of a finished video.

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "StoreSceneFixture.h"
#include "engine/Log.h"

namespace {

using ads::ShowResult;
using namespace std::chrono_literals;
using storetest::instant;
using storetest::StoreWorld;

// The fixture's clock starts at this instant: a press made before any advance stores exactly this
// text as the window's start. The tests can therefore compare the saved start as a plain string.
const char* const kStart = "2026-03-01T10:00:00.0000000Z";

TEST(RewardedVideo, StartsTheServiceAndListensWhileTheStoreIsOpen) {
    StoreWorld s;
    s.open();
    ASSERT_EQ(s.videos.initialisedWith.size(), 1u);
    EXPECT_EQ(s.videos.initialisedWith[0], std::make_pair(std::string("test-game"), false));
    EXPECT_EQ(s.videos.listeners.size(), 1u);
    for (const char* notice : {"Video Watched", "Video Unavailable", "Video Skipped"})
        EXPECT_FALSE(s.shown(notice)) << notice;
    ASSERT_TRUE(s.press("Back Button"));
    // The removal of the listener is checked only once a frame has run after the press, when the
    // store has been left.
    s.runner.frame();
    EXPECT_TRUE(s.videos.listeners.empty());
    // An initialised service is not initialised again.
    s.world.loadSceneNow(vantor::sceneIndex::store);
    s.runner.frame();
    EXPECT_EQ(s.videos.initialisedWith.size(), 1u);
}

// The title menu starts the service as it opens, with the game's identifier and test mode off,
// so the store finds it ready; the store does not start it again.
TEST(RewardedVideo, TheTitleMenuStartsTheServiceOnce) {
    StoreWorld s;
    ASSERT_TRUE(s.world.loadSceneNow(vantor::sceneIndex::title));
    s.runner.frame();
    ASSERT_EQ(s.videos.initialisedWith.size(), 1u);
    EXPECT_EQ(s.videos.initialisedWith[0], std::make_pair(std::string("test-game"), false));
    // Both ways of starting the service a second time are tried before the final count: the store
    // opening after the title, and the title opening again.
    s.open();
    s.world.loadSceneNow(vantor::sceneIndex::title);
    s.runner.frame();
    EXPECT_EQ(s.videos.initialisedWith.size(), 1u);
}

// Five presses within the day are accepted, each counted, the window kept at the first; the
// sixth is refused as a failed video.
TEST(RewardedVideo, FivePerWindowAnchoredAtTheFirst) {
    StoreWorld s;
    s.open();
    // The presses fall at 0, 4, 8, 12 and 16 hours and the refused sixth at 20, still within 24
    // hours of the first. A window that slid along with each press would show up at once, since
    // the saved start must stay at kStart in every round.
    for (int press = 1; press <= 5; ++press) {
        ASSERT_TRUE(s.press("Video Button"));
        EXPECT_EQ(s.saved("NumVids"), press);
        EXPECT_EQ(s.world.prefs().getString("lastVidWatchTime"), kStart);
        EXPECT_EQ(s.videos.shown.size(), static_cast<std::size_t>(press));
        EXPECT_EQ(s.videos.shown.back(), "rewardedVideo");
        s.videos.end(ShowResult::Finished);
        ASSERT_TRUE(s.press("Video Watched OK Button"));
        s.clock->advance(4h);
    }
    engine::LogCapture log(s.world.log());
    // Read after the five payments, so the comparison at the end isolates what the refused press
    // does to the gold.
    int gold = s.saved("gold");
    ASSERT_TRUE(s.press("Video Button"));
    EXPECT_EQ(s.videos.shown.size(), 5u);
    EXPECT_EQ(s.saved("NumVids"), 5);
    EXPECT_TRUE(s.shown("Video Unavailable"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "The ad failed to be shown."));
    EXPECT_EQ(s.saved("gold"), gold);
}

// One press against a saved window. sinceStart is signed: a negative value puts the clock before
// the saved start. newWindow says whether the saved start moves to the present, which is
// independent of accepted: a full window that starts in the future is refused and moved all the
// same.
struct WindowCase {
    const char* name;
    std::chrono::minutes sinceStart;
    int countBefore;
    bool accepted;
    int countAfter;
    bool newWindow;
};

class VideoWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(VideoWindow, PressAfterTheWindowOpened) {
    const WindowCase& c = GetParam();
    StoreWorld s;
    // The window is written straight into the preferences instead of being built up by presses, so
    // a case can begin with any count and any distance from the start.
    s.world.prefs().setString("lastVidWatchTime", kStart);
    s.world.prefs().setInt("NumVids", c.countBefore);
    s.clock->advance(c.sinceStart);
    s.open();
    ASSERT_TRUE(s.press("Video Button"));
    EXPECT_EQ(s.videos.shown.size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(s.shown("Video Unavailable"), !c.accepted);
    EXPECT_EQ(s.saved("NumVids"), c.countAfter);
    std::string start = s.world.prefs().getString("lastVidWatchTime");
    // The clock stands still between the press and this check, so the moved start must match the
    // present exactly; 48h + 5min after kStart, for instance, is 10:05 two days later.
    if (c.newWindow)
        EXPECT_EQ(start, vantor::storedInstant::format(s.clock->now()));
    else
        EXPECT_EQ(start, kStart);
}

// The limit itself belongs to the new window: with five videos used, a press at 23h 59min is
// refused and leaves 5, while one at 24h is accepted and leaves 1. An expired window restarts its
// count, but a window moved back from the future carries it on, so 2 becomes 3 and 5 stays full.
INSTANTIATE_TEST_SUITE_P(
    Windows, VideoWindow,
    ::testing::Values(WindowCase{"FullAfter23Hours", 23h, 5, false, 5, false},
                      WindowCase{"FullOneMinuteBefore24Hours", 24h - 1min, 5, false, 5, false},
                      WindowCase{"FullAtExactly24Hours", 24h, 5, true, 1, true},
                      WindowCase{"FullAfterTwoDays", 48h + 5min, 5, true, 1, true},
                      WindowCase{"FourthAfter23Hours", 23h, 3, true, 4, false},
                      // A window start in the future (a clock that was wrong, or set back) does
                      // not lock the videos out until then: the window starts now, and keeps
                      // its count.
                      WindowCase{"StartInTheFuture", -30 * 24h, 2, true, 3, true},
                      WindowCase{"FullWithTheStartInTheFuture", -30 * 24h, 5, false, 5, true},
                      WindowCase{"FullWithTheClockSetBackAMinute", -1min, 5, false, 5, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Setting the clock back again and again after five videos buys none: the window moves to each
// new now with its count, and opens again a day after the last move.
TEST(RewardedVideo, SettingTheClockBackBuysNoMoreVideos) {
    StoreWorld s;
    s.world.prefs().setString("lastVidWatchTime", kStart);
    s.world.prefs().setInt("NumVids", 5);
    s.open();
    for (int i = 0; i < 3; ++i) {
        s.clock->advance(-1min);
        ASSERT_TRUE(s.press("Video Button"));
        ASSERT_TRUE(s.press("Video Unavailable OK Button"));
    }
    EXPECT_TRUE(s.videos.shown.empty());
    EXPECT_EQ(s.saved("NumVids"), 5);
    // The three steps back moved the window's start to 09:57, so this advance lands exactly 24
    // hours after it, although only 23h 57min after kStart. Had the start stayed at kStart, the
    // next press would still be refused.
    s.clock->advance(24h);
    ASSERT_TRUE(s.press("Video Button"));
    EXPECT_EQ(s.videos.shown.size(), 1u);
    EXPECT_EQ(s.saved("NumVids"), 1);
}

// A start that cannot be parsed gives no window to hold the count against, so the five saved
// videos are dropped and this press counts as the first. A start in the future, by contrast, keeps
// its count.
TEST(RewardedVideo, UnreadableWindowStartOpensANewWindow) {
    StoreWorld s;
    s.world.prefs().setString("lastVidWatchTime", "yesterday");
    s.world.prefs().setInt("NumVids", 5);
    engine::LogCapture log(s.world.log());
    s.open();
    ASSERT_TRUE(s.press("Video Button"));
    EXPECT_EQ(s.videos.shown.size(), 1u);
    EXPECT_EQ(s.saved("NumVids"), 1);
    EXPECT_EQ(s.world.prefs().getString("lastVidWatchTime"), kStart);
    EXPECT_TRUE(log.mentions(engine::LogLevel::Warning, "\"yesterday\""));
}

// The count at the 32-bit limit reads as a full window.
TEST(RewardedVideo, CountAtTheIntLimitIsAFullWindow) {
    StoreWorld s;
    s.world.prefs().setString("lastVidWatchTime", kStart);
    // Adding one to this count before comparing it with the limit of five would overflow, so the
    // refusal has to come from the count as it stands.
    s.world.prefs().setInt("NumVids", std::numeric_limits<std::int32_t>::max());
    s.clock->advance(1h);
    s.open();
    ASSERT_TRUE(s.press("Video Button"));
    EXPECT_TRUE(s.shown("Video Unavailable"));
    EXPECT_TRUE(s.videos.shown.empty());
    // With the hour already passed this makes exactly 24, so the count restarts at 1 and nothing
    // is added to the huge old value.
    s.clock->advance(23h);
    ASSERT_TRUE(s.press("Video Unavailable OK Button"));
    ASSERT_TRUE(s.press("Video Button"));
    EXPECT_EQ(s.videos.shown.size(), 1u);
    EXPECT_EQ(s.saved("NumVids"), 1);
}

// What a single video leads to for each result the service can report: the notice, the log line
// with its level, and the gold left from a starting 1000.
struct ResultCase {
    const char* name;
    ShowResult result;
    const char* notice;
    engine::LogLevel level;
    const char* line;
    int goldAfter;
};

class VideoResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(VideoResult, ShowsItsNoticeAndPaysOnlyWhenFinished) {
    const ResultCase& c = GetParam();
    StoreWorld s;
    s.world.prefs().setInt("gold", 1000);
    s.open();
    engine::LogCapture log(s.world.log());
    ASSERT_TRUE(s.press("Video Button"));
    // The video stays open until the test ends it, so the result arrives at this point and not
    // during the press.
    s.videos.end(c.result);
    EXPECT_TRUE(s.shown(c.notice));
    EXPECT_TRUE(log.contains(c.level, c.line));
    // The same total is expected in the preferences, on the label, in the store's own field and in
    // the preferences that reopen() returns, so a payment that reaches only some of them fails.
    EXPECT_EQ(s.saved("gold"), c.goldAfter);
    EXPECT_EQ(s.text("Gold Label"), "Gold: " + std::to_string(c.goldAfter));
    EXPECT_EQ(s.store().gold, c.goldAfter);
    EXPECT_EQ(s.reopen()->getInt("gold"), c.goldAfter);
    // Paid or not, the video used one of the five.
    EXPECT_EQ(s.saved("NumVids"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Results, VideoResult,
    ::testing::Values(ResultCase{"Finished", ShowResult::Finished, "Video Watched",
                                 engine::LogLevel::Info, "The ad was successfully shown.", 1500},
                      ResultCase{"Skipped", ShowResult::Skipped, "Video Skipped",
                                 engine::LogLevel::Info,
                                 "The ad was skipped before reaching the end.", 1000},
                      ResultCase{"Failed", ShowResult::Failed, "Video Unavailable",
                                 engine::LogLevel::Error, "The ad failed to be shown.", 1000}),
    [](const auto& param) { return std::string(param.param.name); });

// The 500 saved and the 500 earned make 1000, all of which the purchase takes. It can succeed only
// if the open store works with the new total and not with the gold it read when it opened.
TEST(RewardedVideo, FinishedVideoLetsTheStoreBuyWithTheNewGold) {
    StoreWorld s;
    s.world.prefs().setInt("gold", 500);
    s.open();
    ASSERT_TRUE(s.press("Video Button"));
    s.videos.end(ShowResult::Finished);
    ASSERT_TRUE(s.press("Video Watched OK Button"));
    ASSERT_TRUE(s.press("Gold Row Mark 2"));
    ASSERT_TRUE(s.press("Confirm Purchase Button"));
    EXPECT_EQ(s.saved("goldLv"), 2);
    EXPECT_EQ(s.saved("gold"), 0);
}

// The press is counted even though the service has nothing to show. As no video starts, no result
// follows, and so none of the notices appears.
TEST(RewardedVideo, PlacementNotReadyStillCounts) {
    StoreWorld s;
    s.videos.ready = false;
    s.open();
    engine::LogCapture log(s.world.log());
    ASSERT_TRUE(s.press("Video Button"));
    EXPECT_TRUE(log.contains("Ads not ready for placement 'rewardedVideo'"));
    EXPECT_TRUE(s.videos.shown.empty());
    EXPECT_EQ(s.saved("NumVids"), 1);
    for (const char* notice : {"Video Watched", "Video Unavailable", "Video Skipped"})
        EXPECT_FALSE(s.shown(notice)) << notice;
}

TEST(RewardedVideo, WithoutAServiceEveryVideoFails) {
    // The argument builds the world without a video service. The press then fails by itself, with
    // no result sent by the test, and still uses one of the five.
    StoreWorld s(false);
    s.world.prefs().setInt("gold", 100);
    s.open();
    ASSERT_TRUE(s.press("Video Button"));
    EXPECT_TRUE(s.shown("Video Unavailable"));
    EXPECT_EQ(s.saved("NumVids"), 1);
    EXPECT_EQ(s.saved("gold"), 100);
}

TEST(RewardedVideo, PaymentSaturatesAtTheGoldLimit) {
    StoreWorld s;
    // 500 more would pass the 32-bit limit by 400, so the sum has to stop at the limit; wrapping
    // would leave the player with negative gold.
    s.world.prefs().setInt("gold", std::numeric_limits<std::int32_t>::max() - 100);
    s.open();
    ASSERT_TRUE(s.press("Video Button"));
    s.videos.end(ShowResult::Finished);
    EXPECT_EQ(s.saved("gold"), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
