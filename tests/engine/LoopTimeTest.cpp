/*
 * Pins down how the length of a frame turns into fixed steps, frame hooks and clock readings. A
 * table tests stepsThisFrame alone, which takes whole steps out of an accumulator up to a cap. The
 * fixture's tests then drive a world with chosen frame lengths through frame or runFor, while
 * probes record the clocks or write to a shared journal. The last two suites cover step settings
 * and the replacement of a world's preferences and platform.
 */
#include <gtest/gtest.h>

#include <limits>

#include "LifecycleProbe.h"
#include "engine/Graphic.h"
#include "engine/RigidBody.h"
#include "engine/Time.h"
#include "engine/World.h"

using engine::Object;
using engine::World;
using engine::WorldSettings;
using enginetest::Journal;
using enginetest::makeProbe;
using enginetest::Probe;

namespace {

// One row of the table: the first three fields go in, while steps and leftOver are the expected
// return value and the accumulator afterwards.
struct StepCase {
    double accumulator;
    double fixedStep;
    int maxSteps;
    int steps;
    double leftOver;
};

class StepsThisFrame : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepsThisFrame, TakesWholeStepsAndDropsTheRestAtTheCap) {
    const StepCase& c = GetParam();
    double accumulator = c.accumulator;
    // The accumulator is passed as a variable because the call also changes it: 0.05 with steps of
    // 0.02 returns 2 and leaves 0.01.
    EXPECT_EQ(engine::stepsThisFrame(accumulator, c.fixedStep, c.maxSteps), c.steps);
    EXPECT_NEAR(accumulator, c.leftOver, 1e-9);
}

// Hitting the cap empties the accumulator even when more steps were due: 0.07 with a cap of 1
// leaves 0.0, not 0.05. The near-equal rows guard against rounding that would lose or add a step.
INSTANTIATE_TEST_SUITE_P(
    Table, StepsThisFrame,
    ::testing::Values(StepCase{0.0, 0.02, 8, 0, 0.0}, StepCase{0.019, 0.02, 8, 0, 0.019},
                      StepCase{0.02, 0.02, 8, 1, 0.0}, StepCase{0.05, 0.02, 8, 2, 0.01},
                      // 0.02 * 3 in doubles is a hair above 0.06
                      StepCase{0.02 + 0.02 + 0.02, 0.02, 8, 3, 0.0},
                      StepCase{0.16, 0.02, 8, 8, 0.0},
                      // over the cap: the rest is dropped, no spiral
                      StepCase{0.25, 0.02, 8, 8, 0.0}, StepCase{10.0, 0.02, 8, 8, 0.0},
                      StepCase{1e300, 0.02, 8, 8, 0.0}, StepCase{0.07, 0.02, 1, 1, 0.0},
                      // no step length: nothing runs, nothing is lost
                      StepCase{0.5, 0.0, 8, 0, 0.5}));

// Records the clocks as each hook saw them.
struct ClockSample {
    bool inStep;
    float time;
    float deltaTime;
};

// The system keeps a reference to the caller's vector, so that vector must live as long as frames
// are run.
void addSecondSystem(World& w, std::vector<std::string>& order) {
    w.addFrameSystem([&order](World&) { order.push_back("second"); });
}

struct LoopTest : ::testing::Test {
    World world;
    Journal journal;
    std::vector<ClockSample> samples;

    // Both hooks share one sampler, so steps and frames land in a single list in the order they
    // ran, and inStep tells them apart.
    Probe& clockProbe() {
        Probe& p = makeProbe(world, "clock", journal);
        auto sample = [this](Probe&) {
            const engine::Time& t = world.time();
            samples.push_back({t.inStep, t.time, t.deltaTime});
        };
        p.whenStep = sample;
        p.whenFrame = sample;
        return p;
    }
};

TEST_F(LoopTest, StepsReadTheFixedClockAndFramesTheFrameClock) {
    clockProbe();
    world.frame(0.05);  // two steps, 0.01 carried over
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_TRUE(samples[0].inStep);
    EXPECT_FLOAT_EQ(samples[0].time, 0.02f);
    EXPECT_FLOAT_EQ(samples[0].deltaTime, 0.02f);
    EXPECT_TRUE(samples[1].inStep);
    EXPECT_FLOAT_EQ(samples[1].time, 0.04f);
    EXPECT_FALSE(samples[2].inStep);
    // The frame clock shows the full 0.05, while the step clock stopped at 0.04 with 0.01 still
    // waiting.
    EXPECT_FLOAT_EQ(samples[2].time, 0.05f);
    EXPECT_FLOAT_EQ(samples[2].deltaTime, 0.05f);

    samples.clear();
    world.frame(0.01);  // the carried 0.01 completes a third step
    ASSERT_EQ(samples.size(), 2u);
    // Both clocks meet here: three steps of 0.02 make 0.06, and so do frames of 0.05 and 0.01.
    EXPECT_FLOAT_EQ(samples[0].time, 0.06f);
    EXPECT_FLOAT_EQ(samples[1].time, 0.06f);
    EXPECT_EQ(world.time().stepCount, 3);
    EXPECT_EQ(world.time().frameCount, 2);
    EXPECT_FALSE(world.time().inStep);
}

TEST_F(LoopTest, SixtyFramesASecondRunFiftyStepsASecond) {
    world.runFor(1.0, 1.0 / 60.0);
    EXPECT_EQ(world.time().frameCount, 60);
    // One second holds 50 steps of 0.02. The tolerance of one allows for rounding that leaves the
    // last step in the accumulator.
    EXPECT_NEAR(world.time().stepCount, 50, 1);
    EXPECT_NEAR(world.now(), 1.0, 1e-4);
    EXPECT_NEAR(world.time().unscaledTime, 1.0, 1e-4);
}

TEST_F(LoopTest, ALongFrameIsClampedAndCappedWithoutASpiral) {
    clockProbe();
    world.frame(10.0);  // a debugger stop
    EXPECT_EQ(world.time().stepCount, 8) << "0.25 s clamp is 12 steps, capped at 8";
    EXPECT_NEAR(world.now(), 0.25, 1e-6);
    EXPECT_NEAR(world.time().unscaledTime, 10.0, 1e-4) << "real time is not clamped";
    samples.clear();
    world.frame(0.02);
    EXPECT_EQ(world.time().stepCount, 9) << "the dropped remainder does not come back";
    ASSERT_EQ(samples.size(), 2u);
    // The step clock continues from the clamped game time, 0.25 + 0.02 = 0.27. Counting nine steps
    // of 0.02 would give 0.18.
    EXPECT_NEAR(samples[0].time, 0.27, 1e-5) << "the step clock skips the dropped time too";
    EXPECT_NEAR(samples[1].time, 0.27, 1e-5);
}

TEST_F(LoopTest, TimeScaleZeroStopsStepsAndGameTimeButNotFrames) {
    Probe& p = clockProbe();
    world.frame(0.02);
    world.setTimeScale(0);
    samples.clear();
    journal.take();
    int gameWaitsDone = 0;
    int realWaitsDone = 0;
    // The counter is a parameter, not a capture: a coroutine keeps its parameters in its own
    // frame, whereas captures would die with this temporary lambda while the routine is still
    // waiting.
    p.startRoutine([](int& done) -> engine::Routine {
        co_await engine::waitSeconds(0.1);
        ++done;
    }(gameWaitsDone));
    p.startRoutine([](int& done) -> engine::Routine {
        co_await engine::waitRealSeconds(0.1);
        ++done;
    }(realWaitsDone));

    for (int i = 0; i < 30; ++i) world.frame(0.02);
    // The one step counted is from the frame before the pause.
    EXPECT_EQ(world.time().stepCount, 1) << "no physics step while paused";
    EXPECT_EQ(journal.count("clock.step"), 0);
    EXPECT_EQ(journal.count("clock.frame"), 30) << "frame hooks go on";
    EXPECT_FLOAT_EQ(world.now(), 0.02f);
    EXPECT_FLOAT_EQ(samples.back().deltaTime, 0.0f);
    // Real time keeps adding up: one frame before the pause and 30 during it make 31 * 0.02 =
    // 0.62.
    EXPECT_NEAR(world.time().unscaledTime, 0.62, 1e-4);
    EXPECT_EQ(gameWaitsDone, 0);
    EXPECT_EQ(realWaitsDone, 1);

    world.setTimeScale(1);
    // Five frames supply the 0.1 s of game time the first routine still needs, and five steps on
    // top of the earlier one make 6.
    for (int i = 0; i < 5; ++i) world.frame(0.02);
    EXPECT_EQ(gameWaitsDone, 1) << "the game-time wait resumes once time runs again";
    EXPECT_EQ(world.time().stepCount, 6);
}

TEST_F(LoopTest, TimeScaleZeroFreezesBodies) {
    Object& mover = world.create("mover", [](Object& o) {
        auto& body = o.add<engine::RigidBody>();
        body.useGravity = false;
        body.velocity = {1, 0, 0};
    });
    world.frame(0.02);
    // The position after one moving frame is the baseline; the paused second must leave it exactly
    // equal, with no tolerance.
    float x = mover.transform().position().x;
    EXPECT_GT(x, 0.0f);
    world.setTimeScale(0);
    world.runFor(1.0, 0.02);
    EXPECT_EQ(mover.transform().position().x, x);
    world.setTimeScale(1);
    world.frame(0.02);
    EXPECT_GT(mover.transform().position().x, x);
}

TEST_F(LoopTest, HalfTimeScaleRunsHalfTheSteps) {
    world.setTimeScale(0.5f);
    world.runFor(1.0, 0.02);
    // One real second at half scale is 0.5 s of game time, or 25 steps of 0.02.
    EXPECT_NEAR(world.time().stepCount, 25, 1);
    EXPECT_NEAR(world.now(), 0.5, 1e-4);
    world.setTimeScale(-3);
    EXPECT_EQ(world.timeScale(), 0.0f) << "a negative scale stops time instead of reversing it";
    // The scale is already 0 here, so the check shows that infinity does not replace it.
    world.setTimeScale(std::numeric_limits<float>::infinity());
    EXPECT_EQ(world.timeScale(), 0.0f);
}

TEST_F(LoopTest, BrokenFrameLengthsCountAsNoTime) {
    world.frame(0.02);
    for (double bad :
         {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        world.frame(bad);
    // The three bad lengths still count as frames, 1 + 3 = 4, but add neither a step nor real
    // time.
    EXPECT_EQ(world.time().frameCount, 4);
    EXPECT_EQ(world.time().stepCount, 1);
    EXPECT_NEAR(world.time().unscaledTime, 0.02, 1e-6);
}

TEST_F(LoopTest, OneFrameRunsItsPhasesInOrder) {
    Probe& p = makeProbe(world, "p", journal);
    // This first frame gets the probe started, and its journal entries are thrown away so that the
    // list below covers two ordinary frames.
    world.frame(0.02);
    journal.take();
    world.addFrameSystem([this](World&) { journal.add("system"); });
    world.mainThread().post([this] { journal.add("posted"); });
    p.whenFrame = [this](Probe& self) {
        self.whenFrame = {};
        self.startRoutine([](Journal& j) -> engine::Routine {
            co_await engine::nextFrame();
            j.add("routine");
        }(journal));
    };
    world.frame(0.02);
    world.frame(0.02);
    // Posted work comes first and runs once, whereas the system runs in both frames. The routine
    // begins in the first frame's hook and waits for the next frame, so its entry closes the
    // second frame, after the systems.
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"posted", "p.step", "p.frame", "system",
                                                        "p.step", "p.frame", "system", "routine"}));
}

TEST_F(LoopTest, AFrameSystemMayAddAnotherThatRunsFromTheSameFrame) {
    std::vector<std::string> order;
    std::string name(64, 'x');  // a capture too big for the function's own small buffer
    world.addFrameSystem([&order, name](World& w) {
        order.push_back(name.substr(0, 5));
        // The size is 1 only on the first run, so the second system is added once. It runs later
        // in that same frame, which gives the alternating order below.
        if (order.size() == 1) addSecondSystem(w, order);
    });
    world.frame(0.02);
    world.frame(0.02);
    EXPECT_EQ(order, (std::vector<std::string>{"xxxxx", "second", "xxxxx", "second"}));
}

TEST_F(LoopTest, HooksSeeInputUntilTheFrameEnds) {
    Probe& p = makeProbe(world, "p", journal);
    bool pressedInFrame = false;
    // Starts at a phase the test does not expect, so the later check for Began cannot pass unless
    // the hook really read the touch.
    engine::TouchPhase phaseInFrame = engine::TouchPhase::Ended;
    p.whenFrame = [&](Probe&) {
        pressedInFrame = world.input().keyPressed("space");
        if (world.input().touchCount() > 0) phaseInFrame = world.input().touch(0).phase;
    };
    world.input().keyDown("space");
    world.input().touchDown(1, {10, 20});
    world.frame(0.02);
    EXPECT_TRUE(pressedInFrame);
    EXPECT_EQ(phaseInFrame, engine::TouchPhase::Began);
    EXPECT_FALSE(world.input().keyPressed("space")) << "aged at the end of the frame";
    // The finger is still down but has not moved, so ageing turns Began into Stationary and the
    // touch stays in the list.
    EXPECT_EQ(world.input().touch(0).phase, engine::TouchPhase::Stationary);
}

TEST_F(LoopTest, FramesAdvanceTheFadesOfActiveGraphicsInRealTime) {
    engine::Graphic* shown = nullptr;
    engine::Graphic* hidden = nullptr;
    world.create("shown", [&](Object& o) { shown = &o.add<engine::Graphic>(); });
    world.create("hidden", [&](Object& o) { hidden = &o.add<engine::Graphic>(); }).setActive(false);
    shown->crossFadeAlpha(0, 0.1f);
    hidden->crossFadeAlpha(0, 0.1f);
    world.setTimeScale(0);  // a paused game still fades its menus
    // Five frames of 0.02 add up to the fade's 0.1 s of real time although game time stands still.
    world.runFor(0.1, 0.02);
    EXPECT_FALSE(shown->fading());
    EXPECT_FLOAT_EQ(shown->tint().a, 0.0f);
    EXPECT_TRUE(hidden->fading()) << "an inactive graphic holds its fade";

    shown->crossFadeAlpha(1, 0.1f, false);  // this one follows game time
    world.runFor(0.1, 0.02);
    // The scale is still 0, so the fade towards 1 makes no progress and alpha stays where the
    // first fade left it.
    EXPECT_FLOAT_EQ(shown->tint().a, 0.0f);
}

TEST(LoopSettings, FixedStepAndCapComeFromTheSettings) {
    WorldSettings settings;
    settings.fixedDeltaTime = 0.01f;
    settings.maxStepsPerFrame = 3;
    World world(settings);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.01f);
    world.frame(0.02);
    EXPECT_EQ(world.time().stepCount, 2);
    world.frame(0.1);
    // A frame of 0.1 would need ten steps of 0.01, but the cap allows 3, and 2 + 3 = 5.
    EXPECT_EQ(world.time().stepCount, 5);
}

TEST(WorldServices, PreferencesAndPlatformCanBeReplaced) {
    World world;
    world.prefs().setInt("kept", 1);
    auto store = std::make_unique<engine::PreferenceStore>(world.log());
    store->setInt("fresh", 2);
    // Ownership of the store moves to the world. The whole store is exchanged and nothing is
    // merged, which is why "kept" is gone afterwards.
    world.usePreferences(std::move(store));
    EXPECT_EQ(world.prefs().getInt("fresh"), 2);
    EXPECT_FALSE(world.prefs().hasKey("kept"));
    world.usePreferences(nullptr);
    EXPECT_EQ(world.prefs().getInt("fresh"), 2) << "a null store is ignored";

    EXPECT_EQ(world.platform().deviceId(), "headless-device");
    world.usePlatform(std::make_unique<engine::RecordingPlatform>("phone-7"));
    EXPECT_EQ(world.platform().deviceId(), "phone-7");
    world.usePlatform(nullptr);
    EXPECT_EQ(world.platform().deviceId(), "phone-7");
}

}  // namespace
