/*
 * Drives a small world through HeadlessRunner and checks frame counts, stop reasons, scripted and
 * direct input, recorded sounds and UI clicks. The fixture offers two targets for input: a probe
 * that sees touches as game code does, and a button on a canvas in the middle of the screen. A
 * touch shows up either in the probe's count or in the click count, which is how the tests tell
 * who received it. The expected frame counts rest on a default frame of 0.02 s.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/InputField.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "headless/HeadlessRunner.h"

namespace headless {
namespace {

using engine::AudioCommand;

// Counts physics steps and the touches that begin, and plays a sound on each.
class Probe : public engine::Component {
public:
    int steps = 0;
    int touchesBegun = 0;
    engine::AudioClipRef beep;

protected:
    void onStep() override { ++steps; }
    void onFrame() override {
        for (const engine::Touch& t : world().input().touches()) {
            // A held touch stays in the list for many frames; taking only its first phase gives
            // one count and one sound per touch.
            if (t.phase != engine::TouchPhase::Began) continue;
            ++touchesBegun;
            get<engine::AudioSource>()->playOneShot(beep);
        }
    }
};

class HeadlessRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "beep";
        world.create("probe", [&](engine::Object& o) {
            // The probe fetches its AudioSource from its own object, so both must sit on the same
            // one. The object's name is what the sound log later gives as the source.
            o.add<engine::AudioSource>();
            probe = &o.add<Probe>();
            probe->beep = clip;
        });
        engine::Object& canvas =
            world.create("canvas", [](engine::Object& o) { o.add<engine::Canvas>(); });
        engine::Object& b = world.create("ok", [&](engine::Object& o) {
            o.add<engine::UiRect>().size = {300, 150};  // centred on the screen
            button = &o.add<engine::Button>();
            button->keep(button->addListener([this] { ++clicks; }));
        });
        b.transform().setParent(&canvas);
    }

    engine::World world;
    // Built from the world above, so it must be declared after it: members are constructed in this
    // order and destroyed in reverse.
    HeadlessRunner runner{world};
    Probe* probe = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(HeadlessRunnerTest, EachDefaultFrameRunsExactlyOnePhysicsStep) {
    RunResult result = runner.runFor(1.0);
    EXPECT_TRUE(result.done());
    EXPECT_EQ(result.frames, 50);
    EXPECT_EQ(probe->steps, 50);
    runner.setFrameSeconds(0.04);
    runner.runFrames(10);
    // A 0.04 s frame holds two 0.02 s steps: 50 + 10 * 2 = 70, and the clock reads 1.0 + 10 * 0.04
    // = 1.4.
    EXPECT_EQ(probe->steps, 70);
    EXPECT_NEAR(world.now(), 1.4f, 1e-4f);
}

TEST_F(HeadlessRunnerTest, RunsUntilAPredicateOrGivesUp) {
    RunResult until = runner.runUntil([&] { return world.now() >= 0.5f; }, 10);
    EXPECT_TRUE(until.done());
    EXPECT_EQ(until.frames, 25);
    RunResult never = runner.runUntil([] { return false; }, 0.2);
    EXPECT_EQ(never.reason, StopReason::TimeLimit);
    // The limit counts from the start of this call: the clock already stands at 0.5, yet 0.2 s
    // still gives 10 frames.
    EXPECT_EQ(never.frames, 10);
    // Paused, game time stands still: a time-limited run stops instead of hanging.
    world.setTimeScale(0);
    runner.setStallFrames(30);
    RunResult stalled = runner.runFor(1);
    EXPECT_EQ(stalled.reason, StopReason::Stalled);
    EXPECT_EQ(stalled.frames, 30);
}

TEST_F(HeadlessRunnerTest, PlaysScriptsAndRecordsWhatSounded) {
    ASSERT_FALSE(runner.play("tap tl\nwait 0.1\ntouch 10 10 0.2\n"));
    RunResult result = runner.runScript();
    EXPECT_TRUE(result.done());
    EXPECT_TRUE(runner.scriptFinished());
    EXPECT_EQ(probe->touchesBegun, 2);
    ASSERT_EQ(runner.sounds().size(), 2u);
    EXPECT_EQ(runner.sounds()[0].clip, "beep");
    EXPECT_EQ(runner.sounds()[0].kind, AudioCommand::OneShot);
    EXPECT_EQ(runner.sounds()[0].source, "probe");
    EXPECT_EQ(runner.soundCount("beep", AudioCommand::OneShot), 2);
    runner.clearSounds();
    EXPECT_TRUE(runner.sounds().empty());
}

TEST_F(HeadlessRunnerTest, ABadScriptIsReportedAndNothingPlays) {
    std::optional<ScriptError> error = runner.play("wait 1\ntouch tl\n");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, (ScriptError{2, "a duration in seconds (0 or more)"}));
    // The valid first line is not kept either: with no script loaded, the runner counts as
    // finished.
    EXPECT_TRUE(runner.scriptFinished());
}

TEST_F(HeadlessRunnerTest, DirectTapsAndHoldsReachTheGameUnlessTheUiTakesThem) {
    runner.tap(Quarter::TopLeft);
    EXPECT_EQ(probe->touchesBegun, 1);
    RunResult hold = runner.hold(Quarter::BottomRight, 0.5);
    EXPECT_EQ(hold.frames, 26);  // 25 frames held, one more to see it lift
    EXPECT_EQ(probe->touchesBegun, 2);
    // The screen's centre is the button's: the UI takes that tap.
    runner.tap(engine::Vec2{540, 960});
    EXPECT_EQ(probe->touchesBegun, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(HeadlessRunnerTest, ClicksButtonsThroughTheUi) {
    EXPECT_TRUE(runner.click(*button));
    // The button covers 390 to 690 by 885 to 1035 on the 1080 x 1920 screen, so this point hits it
    // and (10, 10) does not.
    EXPECT_TRUE(runner.click(engine::Vec2{600, 1000}));
    EXPECT_FALSE(runner.click(engine::Vec2{10, 10}));
    EXPECT_EQ(clicks, 2);
    // A click goes to the UI alone: even the miss at (10, 10) does not become a touch for the
    // probe.
    EXPECT_EQ(probe->touchesBegun, 0);
    button->interactable = false;
    EXPECT_FALSE(runner.click(*button));
    EXPECT_EQ(clicks, 2);
}

TEST_F(HeadlessRunnerTest, TypesIntoTheSelectedFieldAndSubmits) {
    std::string submitted;
    engine::Object& fieldObject = world.create("name", [&](engine::Object& o) {
        auto& rect = o.add<engine::UiRect>();
        rect.offset = {0, 400};
        rect.size = {600, 100};
        o.add<engine::InputField>().addSubmitListener(
            [&](const std::string& text) { submitted = text; });
    });
    fieldObject.transform().setParent(world.findByName("canvas"));
    runner.typeText("lost");  // nothing selected yet
    // The field's centre is the screen's centre raised by its offset: (540, 960 + 400). The tap
    // selects it, which typing needs.
    runner.tap(engine::Vec2{540, 1360});
    runner.typeText("Vera");
    runner.submitText();
    EXPECT_EQ(submitted, "Vera");
    EXPECT_FALSE(fieldObject.get<engine::InputField>()->selected());
}

}  // namespace
}  // namespace headless
