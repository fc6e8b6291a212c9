// The house video provider, headless: initialising, readiness, the clip's skip control and
// length on real time, failures, and how its results reach the listeners.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ads/HouseVideoClip.h"
#include "ads/HouseVideoProvider.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Log.h"
#include "engine/Subscription.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "headless/HeadlessRunner.h"

namespace {

using ads::HouseVideoMode;
using ads::HouseVideoProvider;
using ads::ShowResult;

constexpr const char* kPlacement = "rewardedVideo";

// One delivered result, with the thread it came on and whether show() was still running at that
// moment.
struct Heard {
    std::string placement;
    ShowResult result;
    std::thread::id thread;
    bool duringShow;
};

// Holds a reference to the caller's flag and reads it as each result arrives, so the flag must
// outlive the listener.
class RecordingListener : public ads::RewardedVideoListener {
public:
    explicit RecordingListener(const bool& showing) : showing_(showing) {}
    void onVideoStarted(const std::string& placement) override { started.push_back(placement); }
    void onVideoFinished(const std::string& placement, ShowResult result) override {
        heard.push_back({placement, result, std::this_thread::get_id(), showing_});
        // Runs after the result is stored, which lets a test change the set of listeners in the
        // middle of a delivery.
        if (onHeard) onHeard();
    }
    std::vector<std::string> started;
    std::vector<Heard> heard;
    std::function<void()> onHeard;

private:
    const bool& showing_;
};

class HouseVideoTest : public ::testing::Test {
protected:
    explicit HouseVideoTest(HouseVideoMode mode = HouseVideoMode::plays)
        : provider(world, {.mode = mode}) {
        runner.setScreenSize(540, 960);
        listening = provider.addListener(listener);
    }

    // The flag is true only while provider.show() is on the stack, so a result delivered from
    // inside that call is recorded with duringShow set.
    void show() {
        showing = true;
        provider.show(kPlacement);
        showing = false;
    }
    // Real time passes frame by frame (the runner's frames are 0.02 s).
    void seconds(double s) { runner.runFrames(static_cast<long>(s / runner.frameSeconds() + 0.5)); }
    // The lookup also finds the control while it is hidden: the skip test reads a false
    // activeSelf() through it.
    engine::Object* skipControl() { return world.findByName("House Video Skip"); }

    // The order of these members matters. The runner and the provider are built on the world, and
    // the listener binds to the flag declared before it. Destruction runs in reverse, so the
    // subscription ends first, then the provider goes while its listener and world still exist.
    engine::World world;
    headless::HeadlessRunner runner{world};
    bool showing = false;
    RecordingListener listener{showing};
    HouseVideoProvider provider;
    engine::Subscription listening;
};

TEST_F(HouseVideoTest, InitialisesWithTheGameIdentifierAndIsThenReady) {
    EXPECT_FALSE(provider.isInitialised());
    EXPECT_FALSE(provider.isReady(kPlacement));
    engine::LogCapture log(world.log());
    provider.initialise("", false);
    EXPECT_FALSE(provider.isInitialised());
    EXPECT_TRUE(log.mentions(engine::LogLevel::Error, "no game identifier"));

    // The refused call above does not block a later one that brings an identifier.
    provider.initialise("vantor-house", false);
    EXPECT_TRUE(provider.isInitialised());
    EXPECT_EQ(provider.gameId(), "vantor-house");
    EXPECT_TRUE(provider.isReady(kPlacement));
    show();
    EXPECT_FALSE(provider.isReady(kPlacement)) << "one clip at a time";
}

TEST_F(HouseVideoTest, FinishesAtFifteenRealSecondsEvenWhenTheGameIsPaused) {
    provider.initialise("vantor-house", false);
    // Scaled time now stands still, so a clip counting game time would never reach its end.
    world.setTimeScale(0);
    show();
    ASSERT_TRUE(provider.playing());
    // 14.9 s is 745 frames of 0.02 s, just short of the end; the 10 frames of the later 0.2 s
    // bring the total to 15.1 s.
    seconds(14.9);
    EXPECT_TRUE(provider.playing());
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(listener.started, std::vector<std::string>{kPlacement});
    seconds(0.2);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].placement, kPlacement);
    EXPECT_EQ(listener.heard[0].result, ShowResult::Finished);
    // The result may arrive before the clip's objects are gone, so the lookup waits two more
    // frames.
    runner.runFrames(2);
    EXPECT_EQ(world.findByName("House Video"), nullptr) << "the clip is gone once it ended";
    EXPECT_TRUE(provider.isReady(kPlacement));
}

TEST_F(HouseVideoTest, SkipAppearsAfterFiveSecondsAndNotBefore) {
    provider.initialise("vantor-house", false);
    show();
    runner.runFrames(1);
    ASSERT_NE(skipControl(), nullptr);
    auto& skip = *skipControl()->get<engine::Button>();
    // With the frame above this makes 241 frames, or 4.82 s. The two frames after the early press
    // bring it to 4.86 s, and the later 0.3 s to 5.16 s, past the five-second mark.
    seconds(4.8);
    EXPECT_FALSE(skipControl()->activeSelf());
    EXPECT_FALSE(runner.click(skip));
    // Even a direct press before the time is ignored.
    provider.clip()->skipPressed();
    runner.runFrames(2);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(provider.playing());

    seconds(0.3);
    EXPECT_TRUE(skipControl()->activeSelf());
    EXPECT_TRUE(runner.click(skip));
    runner.runFrames(1);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].result, ShowResult::Skipped);
    // Runs well past the fifteenth second, where a clip still counting would report Finished as a
    // second result.
    seconds(12);
    EXPECT_EQ(listener.heard.size(), 1u) << "a skipped clip reports nothing more";
}

// Leaves the provider uninitialised, the shortest way to a result: show() fails without a clip.
// The listener must still hear nothing until a frame runs, so a caller of show() is never
// re-entered by its own callback.
TEST_F(HouseVideoTest, ResultsArriveOnTheMainThreadAtAFrameAndNeverFromInsideShow) {
    // Not initialised: failed, but only at the next frame.
    show();
    EXPECT_TRUE(listener.heard.empty());
    runner.runFrames(1);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].result, ShowResult::Failed);
    EXPECT_EQ(listener.heard[0].thread, std::this_thread::get_id());
    EXPECT_FALSE(listener.heard[0].duringShow);
    EXPECT_EQ(world.findByName("House Video"), nullptr);
}

TEST_F(HouseVideoTest, EveryListenerHearsButOneRemovedMidVideoDoesNot) {
    RecordingListener second(showing), removed(showing);
    engine::Subscription hearing = provider.addListener(second);
    engine::Subscription removing = provider.addListener(removed);
    // Registered once however often it is added.
    engine::Subscription hearingAgain = provider.addListener(second);
    provider.initialise("vantor-house", false);
    show();
    // 7 s and then 9 s make 16 s, so the removal falls inside the clip and the result comes after
    // it.
    seconds(7);
    removing.reset();
    seconds(9);
    EXPECT_EQ(listener.heard.size(), 1u);
    // Exactly one result, although this listener was added twice and both subscriptions are still
    // held.
    EXPECT_EQ(second.heard.size(), 1u);
    EXPECT_TRUE(removed.heard.empty());
}

// The fixture's listener was added first and is called first; its hook ends the other's
// subscription during the same delivery. A delivery that walked a copy of the list without
// checking it again would still call the removed listener.
TEST_F(HouseVideoTest, AListenerThatRemovesAnotherWhileHearingSparesIt) {
    RecordingListener later(showing);
    engine::Subscription hearing = provider.addListener(later);
    listener.onHeard = [&] { hearing.reset(); };
    show();
    runner.runFrames(1);
    EXPECT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(later.heard.empty());
}

TEST_F(HouseVideoTest, ASceneChangeDoesNotStopTheClipAndItsBackdropTakesPresses) {
    int pressedBelow = 0;
    world.registerScene(0, "Below", [&](engine::World& w) {
        w.create("Below Canvas", [](engine::Object& o) { o.add<engine::Canvas>(); });
    });
    world.registerScene(1, "Other", [](engine::World&) {});
    // Loaded before the clip starts, so the canvas and its button are already there when the clip
    // is laid over them.
    world.loadSceneNow(0);
    engine::Object& canvas = *world.findByName("Below Canvas");
    engine::Object& under = world.create("Under Button");
    auto& rect = under.add<engine::UiRect>();
    rect.size = {1080, 1920};
    under.transform().setParent(&canvas, false);
    auto& below = under.add<engine::Button>();
    below.keep(below.addListener([&] { ++pressedBelow; }));

    provider.initialise("vantor-house", false);
    show();
    runner.runFrames(1);
    // The middle of the 540 by 960 screen; the clip's backdrop has to take this press before the
    // button below does.
    runner.click(engine::Vec2{270, 480});
    EXPECT_EQ(pressedBelow, 0);
    world.loadScene(1);
    seconds(2);
    EXPECT_TRUE(provider.playing());
    ASSERT_NE(world.findByName("House Video"), nullptr);
    // With the 2 s after the scene change this passes 15 s, so the clip started in the old scene
    // must end, and report once, in the new one.
    seconds(14);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].result, ShowResult::Finished);
}

TEST_F(HouseVideoTest, TheCountdownShowsTheWholeSecondsLeft) {
    provider.initialise("vantor-house", false);
    show();
    runner.runFrames(1);
    auto* countdown = world.findByName("House Video Countdown")->get<engine::Text>();
    EXPECT_EQ(countdown->text, "Reward in 15");
    // Fractions round up: about 6.5 s in, some 8.5 s are left and the text says 9. In the same way
    // the first frame still shows 15.
    seconds(6.5);
    EXPECT_EQ(countdown->text, "Reward in 9");
}

// The modes that make the game's failure notices show.
class HouseVideoModeTest : public HouseVideoTest,
                           public ::testing::WithParamInterface<HouseVideoMode> {
protected:
    // The parameter is already available during construction, so the provider is built in the mode
    // under test.
    HouseVideoModeTest() : HouseVideoTest(GetParam()) {}
};

TEST_P(HouseVideoModeTest, ShowReportsFailedWithoutAClip) {
    provider.initialise("vantor-house", false);
    EXPECT_TRUE(provider.isInitialised());
    // The two modes differ only here: fails claims to be ready and then fails on show, while
    // neverReady admits it beforehand. Both must end in one Failed result, delivered at a frame.
    EXPECT_EQ(provider.isReady(kPlacement), GetParam() == HouseVideoMode::fails);
    show();
    EXPECT_FALSE(provider.playing());
    runner.runFrames(1);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].result, ShowResult::Failed);
    EXPECT_FALSE(listener.heard[0].duringShow);
    EXPECT_EQ(world.findByName("House Video"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FailingModes, HouseVideoModeTest,
                         ::testing::Values(HouseVideoMode::fails, HouseVideoMode::neverReady));

TEST(HouseVideoLifetime, AProviderGoneBeforeItsResultIsDeliveredCallsNobody) {
    engine::World world;
    headless::HeadlessRunner runner{world};
    bool showing = false;
    RecordingListener listener(showing);
    engine::Subscription listening;  // outlives the provider: ending it then does nothing
    {
        // The inner scope destroys the provider while its failure is still queued. The world and
        // the listener live on, so the frames run afterwards would expose a delivery that still
        // reached for the provider.
        HouseVideoProvider provider(world);
        listening = provider.addListener(listener);
        provider.show(kPlacement);  // not initialised: a failure waits in the queue
        provider.initialise("id", false);
    }
    runner.runFrames(2);
    EXPECT_TRUE(listener.heard.empty());
}

}  // namespace
