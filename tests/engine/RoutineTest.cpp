#include <gtest/gtest.h>

#include <stdexcept>

#include "LifecycleProbe.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/World.h"

using engine::Object;
using engine::Routine;
using engine::World;
using enginetest::Journal;
using enginetest::makeProbe;
using enginetest::Probe;
using Calls = std::vector<std::string>;

namespace {

// Writes "<tag> gone" into the journal when the routine's frame is destroyed.
struct FrameGuard {
    Journal& journal;
    std::string tag;
    ~FrameGuard() { journal.add(tag + " gone"); }
};

// Counts its steps; each one waits with the given awaiter.
Routine counted(Journal& journal, std::string tag, engine::WaitAwaiter wait, int rounds) {
    FrameGuard guard{journal, tag};
    for (int i = 0; i < rounds; ++i) {
        journal.add(tag + " " + std::to_string(i));
        co_await wait;
    }
    journal.add(tag + " done");
}

struct RoutineTest : ::testing::Test {
    Journal journal;
    World world;
    Probe* owner = &makeProbe(world, "owner", journal);

    void SetUp() override {
        world.frame(0.02);
        journal.take();
    }
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenOncePerWait) {
    owner->startRoutine(counted(journal, "r", engine::waitSeconds(0.1), 2));
    EXPECT_EQ(journal.take(), (Calls{"r 0"}));
    int frames = 0;
    while (journal.count("r 1") == 0 && frames < 100) {
        world.frame(0.02);
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "0.1 s of 0.02 s frames";
    journal.take();
    world.runFor(0.1, 0.02);
    EXPECT_EQ(journal.count("r done"), 1);
    EXPECT_EQ(journal.count("r gone"), 1);
    EXPECT_EQ(journal.take().back(), "r gone");
}

TEST_F(RoutineTest, NextFrameResumesAfterTheFrameHooksOfTheNextFrame) {
    owner->startRoutine(counted(journal, "r", engine::nextFrame(), 2));
    journal.take();
    world.frame(0.02);
    EXPECT_EQ(journal.take(), (Calls{"owner.step", "owner.frame", "r 1"}));
    world.frame(0.02);
    EXPECT_EQ(journal.take(), (Calls{"owner.step", "owner.frame", "r done", "r gone"}));
}

TEST_F(RoutineTest, ARoutineStartedDuringTheRoutinePhaseWaitsForTheNextFrame) {
    owner->startRoutine([](Probe& p, Journal& j) -> Routine {
        co_await engine::nextFrame();
        p.startRoutine(counted(j, "inner", engine::waitSeconds(0), 1));
    }(*owner, journal));
    world.frame(0.02);
    EXPECT_EQ(journal.take(), (Calls{"owner.step", "owner.frame", "inner 0"}));
    world.frame(0.02);
    EXPECT_EQ(journal.take(), (Calls{"owner.step", "owner.frame", "inner done", "inner gone"}));
}

TEST_F(RoutineTest, NeverResumesAfterItsObjectIsDestroyed) {
    owner->startRoutine(counted(journal, "r", engine::waitSeconds(0.05), 5));
    journal.take();
    world.frame(0.02);
    owner->object().destroy();
    EXPECT_EQ(journal.take(), (Calls{"owner.step", "owner.frame", "r gone"}))
        << "the routine ends with the destroy call, before its component goes";
    world.runFor(1.0, 0.02);
    EXPECT_EQ(journal.count("r 1"), 0);
}

TEST_F(RoutineTest, NeverResumesAfterItsObjectIsDisabledEvenIfReenabledTheSameFrame) {
    owner->startRoutine(counted(journal, "r", engine::waitSeconds(0.02), 5));
    journal.take();
    owner->whenFrame = [](Probe& p) {
        p.object().setActive(false);
        p.object().setActive(true);
    };
    world.frame(0.02);
    EXPECT_EQ(journal.take(),
              (Calls{"owner.step", "owner.frame", "owner.disable", "r gone", "owner.enable"}));
    owner->whenFrame = {};
    world.runFor(0.5, 0.02);
    EXPECT_EQ(journal.count("r 1"), 0);
}

TEST_F(RoutineTest, DeactivatingAParentEndsTheChildsRoutines) {
    Probe& child = makeProbe(world, "child", journal);
    child.object().transform().setParent(&owner->object());
    child.startRoutine(counted(journal, "c", engine::nextFrame(), 5));
    journal.take();
    owner->object().setActive(false);
    EXPECT_EQ(journal.take(), (Calls{"owner.disable", "child.disable", "c gone"}));
    owner->object().setActive(true);
    world.runFor(0.1, 0.02);
    EXPECT_EQ(journal.count("c 1"), 0);
}

TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsItsRoutinesRunning) {
    owner->startRoutine(counted(journal, "r", engine::nextFrame(), 1));
    owner->setEnabled(false);
    world.frame(0.02);
    EXPECT_EQ(journal.count("r done"), 1);
}

TEST_F(RoutineTest, StopRoutinesEndsThemAndARoutineMayStopItself) {
    owner->startRoutine(counted(journal, "a", engine::nextFrame(), 5));
    owner->startRoutine(counted(journal, "b", engine::nextFrame(), 5));
    journal.take();
    owner->stopRoutines();
    EXPECT_EQ(journal.take(), (Calls{"a gone", "b gone"}));

    owner->startRoutine([](Probe& p, Journal& j) -> Routine {
        FrameGuard guard{j, "self"};
        co_await engine::nextFrame();
        p.stopRoutines();
        j.add("after stop");  // runs on to the next wait, then never again
        co_await engine::nextFrame();
        j.add("resumed");
    }(*owner, journal));
    world.frame(0.02);
    world.frame(0.02);
    Calls calls = journal.take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "self gone"), calls.end());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "resumed"), 0);
}

TEST_F(RoutineTest, AThrowingRoutineIsEndedAndLogged) {
    engine::LogCapture capture(world.log());
    owner->startRoutine([](Journal& j) -> Routine {
        FrameGuard guard{j, "thrower"};
        co_await engine::nextFrame();
        throw std::runtime_error("bad");
    }(journal));
    journal.take();
    world.frame(0.02);
    EXPECT_EQ(journal.count("thrower gone"), 1);
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "Routine of owner failed and was ended"));
    world.frame(0.02);  // nothing left to resume
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectIsNotResumedAgain) {
    owner->startRoutine([](Probe& p, Journal& j) -> Routine {
        FrameGuard guard{j, "r"};
        co_await engine::nextFrame();
        p.object().destroy();
        j.add("after destroy");
        co_await engine::nextFrame();
        j.add("resumed");
    }(*owner, journal));
    world.runFor(0.1, 0.02);
    EXPECT_EQ(journal.count("after destroy"), 1);
    EXPECT_EQ(journal.count("resumed"), 0);
    EXPECT_EQ(journal.count("r gone"), 1);
    EXPECT_EQ(journal.count("owner.destroy"), 1);
    EXPECT_LT(journal.indexOf("r gone"), journal.indexOf("owner.destroy"));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNotRunTheRoutine) {
    owner->object().setActive(false);
    owner->startRoutine(counted(journal, "r", engine::nextFrame(), 1));
    owner->object().setActive(true);
    world.runFor(0.1, 0.02);
    EXPECT_EQ(journal.count("r 0"), 0);
}

TEST_F(RoutineTest, RealTimeWaitsIgnoreTheClampOfLongFrames) {
    owner->startRoutine(counted(journal, "real", engine::waitRealSeconds(1.0), 1));
    owner->startRoutine(counted(journal, "game", engine::waitSeconds(1.0), 1));
    journal.take();
    world.frame(2.0);  // game time moves only 0.25 s
    EXPECT_EQ(journal.count("real done"), 1);
    EXPECT_EQ(journal.count("game done"), 0);
}

TEST_F(RoutineTest, AWaitStartedInAStepLastsItsLengthAfterSlowFrames) {
    for (int i = 0; i < 5; ++i) world.frame(10.0);  // each drops steps at the cap
    float startedAt = -1;
    float endedAt = -1;
    owner->whenStep = [&](Probe& self) {
        self.whenStep = {};
        startedAt = world.now();
        self.startRoutine([](World& w, float& end) -> Routine {
            co_await engine::waitSeconds(0.5);
            end = w.now();
        }(world, endedAt));
    };
    world.runFor(1.0, 0.02);
    ASSERT_GE(startedAt, 0);
    ASSERT_GE(endedAt, 0);
    EXPECT_NEAR(endedAt - startedAt, 0.5, 0.021);
}

}  // namespace
