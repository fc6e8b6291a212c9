/*
 * Drives coroutine routines through a simulated world and checks when they start, resume and end,
 * mostly by comparing journal entries with an expected order. A test starts a routine on the owner
 * probe, which runs it up to its first wait, then advances the world by frames; within a frame the
 * owner's step and frame hooks come first and due routines resume after them. Guards inside the
 * coroutine frames log their destruction, so the tests can tell a routine that has ended from one
 * that is merely waiting. Taking the journal empties it, so each comparison covers only what
 * happened since the previous take, while counting leaves the entries in place. Later tests cover
 * conditions, routines awaiting routines, very deep chains, and errors passed from child to
 * parent.
 */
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
    // Held by reference, so the journal must outlive every coroutine frame that contains a guard.
    Journal& journal;
    std::string tag;
    ~FrameGuard() { journal.add(tag + " gone"); }
};

// Counts its steps; each one waits with the given awaiter.
Routine counted(Journal& journal, std::string tag, engine::WaitAwaiter wait, int rounds) {
    // A local of the coroutine lives in its frame, so this logs both when the body finishes and
    // when a suspended routine is destroyed. On a normal finish "done" therefore comes before
    // "gone".
    FrameGuard guard{journal, tag};
    for (int i = 0; i < rounds; ++i) {
        journal.add(tag + " " + std::to_string(i));
        // The same awaiter is awaited in every round, so it has to start a fresh wait each time.
        // With two rounds the entries are "0", "1" and "done", with one wait after each number.
        co_await wait;
    }
    journal.add(tag + " done");
}

// Member order matters: the owner's initializer needs the journal and the world, and since members
// are destroyed in reverse, the journal is still there for anything logged while the world is torn
// down.
struct RoutineTest : ::testing::Test {
    Journal journal;
    World world;
    Probe* owner = &makeProbe(world, "owner", journal);

    void SetUp() override {
        // One frame is run and its entries dropped, so that the owner's start-up calls don't show
        // up in the exact comparisons. Afterwards a plain frame gives just "owner.step" and
        // "owner.frame".
        world.frame(0.02);
        journal.take();
    }
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenOncePerWait) {
    owner->startRoutine(counted(journal, "r", engine::waitSeconds(0.1), 2));
    EXPECT_EQ(journal.take(), (Calls{"r 0"}));
    int frames = 0;
    // The limit of 100 frames turns a routine that never resumes into a failed expectation instead
    // of an endless loop.
    while (journal.count("r 1") == 0 && frames < 100) {
        world.frame(0.02);
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "0.1 s of 0.02 s frames";
    journal.take();
    // The second wait begins when "r 1" is logged, so it takes another five frames to finish.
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
    // The lambda captures nothing and takes what it needs as parameters. The closure is a
    // temporary that is gone after this statement, whereas parameters are kept in the coroutine
    // frame across waits.
    owner->startRoutine([](Probe& p, Journal& j) -> Routine {
        co_await engine::nextFrame();
        // A wait of zero seconds is due immediately, which makes it the strictest case: the inner
        // routine must still not be resumed in the phase that started it.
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
    // The wait of 0.05 s is still pending after one frame of 0.02 s. The exact list also shows
    // that "owner.destroy" has not been logged yet when the routine's frame is freed.
    EXPECT_EQ(journal.take(), (Calls{"owner.step", "owner.frame", "r gone"}))
        << "the routine ends with the destroy call, before its component goes";
    world.runFor(1.0, 0.02);
    EXPECT_EQ(journal.count("r 1"), 0);
}

TEST_F(RoutineTest, NeverResumesAfterItsObjectIsDisabledEvenIfReenabledTheSameFrame) {
    owner->startRoutine(counted(journal, "r", engine::waitSeconds(0.02), 5));
    journal.take();
    // Frame hooks run before routines resume, and the 0.02 s wait falls due in this very frame.
    // The object is active again by then, so only ending the routine inside the deactivating call
    // keeps it from resuming.
    owner->whenFrame = [](Probe& p) {
        p.object().setActive(false);
        p.object().setActive(true);
    };
    world.frame(0.02);
    EXPECT_EQ(journal.take(),
              (Calls{"owner.step", "owner.frame", "owner.disable", "r gone", "owner.enable"}));
    // Without clearing the hook, each later frame would switch the object off and on again.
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
    // Reactivating shows that the child's routine was ended and not just paused.
    owner->object().setActive(true);
    world.runFor(0.1, 0.02);
    EXPECT_EQ(journal.count("c 1"), 0);
}

TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsItsRoutinesRunning) {
    owner->startRoutine(counted(journal, "r", engine::nextFrame(), 1));
    // This disables the component while its object stays active; routines depend on the object's
    // state, so the wait still completes.
    owner->setEnabled(false);
    world.frame(0.02);
    EXPECT_EQ(journal.count("r done"), 1);
}

TEST_F(RoutineTest, StopRoutinesEndsThemAndARoutineMayStopItself) {
    owner->startRoutine(counted(journal, "a", engine::nextFrame(), 5));
    owner->startRoutine(counted(journal, "b", engine::nextFrame(), 5));
    journal.take();
    owner->stopRoutines();
    // Stopping frees the frames within the call, in the order the routines were started.
    EXPECT_EQ(journal.take(), (Calls{"a gone", "b gone"}));

    owner->startRoutine([](Probe& p, Journal& j) -> Routine {
        FrameGuard guard{j, "self"};
        co_await engine::nextFrame();
        // The routine is executing at this point, so its frame can't be freed until it suspends
        // again. That is why code after the call still runs.
        p.stopRoutines();
        j.add("after stop");  // runs on to the next wait, then never again
        co_await engine::nextFrame();
        j.add("resumed");
    }(*owner, journal));
    world.frame(0.02);
    // The first frame resumes the routine and lets it stop itself; the second would log "resumed"
    // if it were still scheduled.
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
    // Unwinding destroys the guard once, and the error stays inside the world's frame call instead
    // of reaching the test.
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
    // The routine's frame must go before the component, since code and locals in that frame may
    // still refer to it.
    EXPECT_LT(journal.indexOf("r gone"), journal.indexOf("owner.destroy"));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNotRunTheRoutine) {
    owner->object().setActive(false);
    // The body doesn't begin until the routine is started on an active object, so not even the
    // first entry, which precedes any wait, is logged. Activating the object afterwards doesn't
    // start it late.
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
    // The real-time wait sees the full 2 s and is due, while the game-time wait has covered 0.25 s
    // of its 1 s.
    EXPECT_EQ(journal.count("real done"), 1);
    EXPECT_EQ(journal.count("game done"), 0);
}

TEST_F(RoutineTest, AWaitStartedInAStepLastsItsLengthAfterSlowFrames) {
    for (int i = 0; i < 5; ++i) world.frame(10.0);  // each drops steps at the cap
    // Negative values mark "not reached", so the assertions below can tell a missing start or end
    // from a time of zero.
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
    // Routines resume only once per frame, so the wait may end up to one frame of 0.02 s late; the
    // extra 0.001 allows for float rounding.
    EXPECT_NEAR(endedAt - startedAt, 0.5, 0.021);
}

// --- waitUntil ---

// Waits until `flag` is set, counting every check of the condition.
Routine untilFlag(Journal& journal, const bool& flag, int& checks) {
    FrameGuard guard{journal, "u"};
    // The condition captures the coroutine's parameters by reference, which works because they
    // stay in the suspended frame. The flag itself is a reference, so changes made by the test are
    // seen at the next check.
    co_await engine::waitUntil([&] {
        ++checks;
        return flag;
    });
    journal.add("u done");
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrameFromTheNextFrameAndResumesWhenItHolds) {
    bool flag = true;
    int checks = 0;
    owner->startRoutine(untilFlag(journal, flag, checks));
    EXPECT_EQ(checks, 0) << "a condition that holds already still waits for the next frame";
    EXPECT_EQ(journal.count("u done"), 0);
    flag = false;
    world.runFor(0.1, 0.02);
    // Five frames of 0.02 s give five checks. The flag was cleared before the first of them, so
    // its value at the start had no effect.
    EXPECT_EQ(checks, 5);
    EXPECT_EQ(journal.count("u done"), 0);

    owner->whenFrame = [&](Probe&) { flag = true; };
    journal.take();
    world.frame(0.02);
    EXPECT_EQ(journal.take(), (Calls{"owner.step", "owner.frame", "u done", "u gone"}))
        << "a condition met in a frame hook resumes the routine in that frame's routine phase";
    EXPECT_EQ(checks, 6);
}

TEST_F(RoutineTest, WaitUntilIsNotCheckedWhileTheTimeScaleIsZero) {
    bool flag = true;
    int checks = 0;
    owner->startRoutine(untilFlag(journal, flag, checks));
    world.setTimeScale(0);
    world.runFor(1.0, 0.02);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(journal.count("u done"), 0);
    world.setTimeScale(1);
    world.frame(0.02);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(journal.count("u done"), 1);
}

TEST_F(RoutineTest, AThrowingConditionEndsTheRoutineAndIsLogged) {
    engine::LogCapture capture(world.log());
    owner->startRoutine([](Journal& j) -> Routine {
        FrameGuard guard{j, "r"};
        // Here the error arises while the condition is being evaluated, not in the routine's own
        // code, yet it has to end the routine in the same way.
        co_await engine::waitUntil([]() -> bool { throw std::runtime_error("bad"); });
        j.add("resumed");
    }(journal));
    world.runFor(0.1, 0.02);
    EXPECT_EQ(journal.count("r gone"), 1);
    EXPECT_EQ(journal.count("resumed"), 0);
    EXPECT_TRUE(capture.contains(engine::LogLevel::Error, "Routine of owner failed and was ended"));
}

// --- awaiting a routine ---

// Logs "<tag> start", waits with `wait` `rounds` times, logs "<tag> end".
Routine child(Journal& journal, std::string tag, engine::WaitAwaiter wait, int rounds) {
    FrameGuard guard{journal, tag};
    journal.add(tag + " start");
    for (int i = 0; i < rounds; ++i) co_await wait;
    journal.add(tag + " end");
}

// Awaits a child of `rounds` waits, then logs "parent after".
Routine parent(Journal& journal, engine::WaitAwaiter wait, int rounds) {
    FrameGuard guard{journal, "parent"};
    journal.add("parent before");
    // The child is a temporary of this expression, so its frame is gone before the next line runs:
    // "child gone" precedes "parent after".
    co_await child(journal, "child", wait, rounds);
    journal.add("parent after");
    co_await engine::nextFrame();
    journal.add("parent end");
}

TEST_F(RoutineTest, AnAwaitedRoutineRunsAtOnceAndItsParentGoesOnInThePhaseItEnds) {
    owner->startRoutine(parent(journal, engine::nextFrame(), 2));
    EXPECT_EQ(journal.take(), (Calls{"parent before", "child start"}));
    world.frame(0.02);
    // With two waits, the first frame only moves the child on to its second wait, so nothing is
    // logged by either routine.
    EXPECT_EQ(journal.take(), (Calls{"owner.step", "owner.frame"}));
    world.frame(0.02);
    EXPECT_EQ(journal.take(),
              (Calls{"owner.step", "owner.frame", "child end", "child gone", "parent after"}));
    world.frame(0.02);
    // The parent's own wait began in the previous frame's routine phase, so it ends one frame
    // later and not in the same one.
    EXPECT_EQ(journal.take(), (Calls{"owner.step", "owner.frame", "parent end", "parent gone"}));
}

TEST_F(RoutineTest, AnAwaitedRoutineThatNeverWaitsHandsBackAtOnce) {
    owner->startRoutine(parent(journal, engine::nextFrame(), 0));
    EXPECT_EQ(journal.take(),
              (Calls{"parent before", "child start", "child end", "child gone", "parent after"}));
}

TEST_F(RoutineTest, GameTimeWaitsInsideAChildHoldWhileTheTimeScaleIsZero) {
    owner->startRoutine(parent(journal, engine::waitSeconds(0.1), 1));
    world.setTimeScale(0);
    world.runFor(2.0, 0.02);
    // Two seconds of frames pass at time scale zero without using up any of the 0.1 s wait.
    EXPECT_EQ(journal.count("child end"), 0);
    world.setTimeScale(1);
    world.runFor(0.1, 0.02);
    EXPECT_EQ(journal.count("child end"), 1);
    EXPECT_EQ(journal.count("parent after"), 1);
}

// Nests `depth` routines; the innermost waits one frame, then every one ends.
Routine nested(int depth, int& ended) {
    if (depth == 0)
        co_await engine::nextFrame();
    else
        co_await nested(depth - 1, ended);
    ++ended;
}

TEST_F(RoutineTest, LongChainsOfChildrenRunWithoutDeepRecursion) {
    // Deep enough that using a native stack frame per level when starting, resuming or freeing the
    // chain would risk overflowing the stack.
    constexpr int kDepth = 100000;
    int ended = 0;
    owner->startRoutine(nested(kDepth, ended));
    EXPECT_EQ(ended, 0);
    world.frame(0.02);
    EXPECT_EQ(ended, kDepth + 1);

    // Many children in turn that all end without waiting: the parent goes on each time.
    int inTurn = 0;
    // Each child finishes before the await returns, so the whole loop completes inside the start
    // call. Resuming the parent from within the child's call would add stack on every turn.
    owner->startRoutine([](int& n) -> Routine {
        for (int i = 0; i < 100000; ++i)
            co_await [](int& m) -> Routine {
                ++m;
                co_return;
            }(n);
    }(inTurn));
    EXPECT_EQ(inTurn, 100000);

    // Killing a deep chain frees it frame by frame as well.
    int never = 0;
    owner->startRoutine(nested(kDepth, never));
    owner->stopRoutines();
    world.frame(0.02);
    // Every routine was suspended at or below its await, so none got as far as its increment.
    EXPECT_EQ(never, 0);
}

struct KillCase {
    const char* name;
    std::function<void(Probe&)> kill;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineKillTest : public RoutineTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(RoutineKillTest, KillingAParentKillsItsChildAndNeitherResumes) {
    owner->startRoutine(parent(journal, engine::nextFrame(), 3));
    // After this frame the child is in its second wait of three, so both routines are suspended
    // when the kill happens.
    world.frame(0.02);
    journal.take();
    GetParam().kill(*owner);
    Calls calls = journal.take();
    auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c); };
    ASSERT_NE(at("child gone"), calls.end());
    ASSERT_NE(at("parent gone"), calls.end());
    EXPECT_LT(at("child gone"), at("parent gone")) << "the child's frame goes first";
    // Being inactive could by itself keep routines from running, so the object is switched back on
    // to prove that they are really gone. A destroyed object is left alone.
    if (!owner->destroyed()) owner->object().setActive(true);
    world.runFor(0.2, 0.02);
    EXPECT_EQ(journal.count("child end"), 0);
    EXPECT_EQ(journal.count("parent after"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineKillTest,
    ::testing::Values(KillCase{"Destroyed", [](Probe& p) { p.object().destroy(); }},
                      KillCase{"Deactivated", [](Probe& p) { p.object().setActive(false); }},
                      KillCase{"Stopped", [](Probe& p) { p.stopRoutines(); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RoutineTest, AChildThatDestroysItsObjectEndsItsParentToo) {
    owner->startRoutine([](Probe& p, Journal& j) -> Routine {
        FrameGuard guard{j, "parent"};
        co_await [](Probe& q, Journal& k) -> Routine {
            FrameGuard inner{k, "child"};
            co_await engine::nextFrame();
            q.object().destroy();
            k.add("child after destroy");
        }(p, j);
        j.add("parent after");
    }(*owner, journal));
    world.runFor(0.1, 0.02);
    EXPECT_EQ(journal.count("child after destroy"), 1);
    EXPECT_EQ(journal.count("child gone"), 1);
    EXPECT_EQ(journal.count("parent gone"), 1);
    // After destroying the object the child runs to its end without another wait. Its normal
    // completion must still not hand control back to the parent.
    EXPECT_EQ(journal.count("parent after"), 0);
}

// Awaits a child that throws, catching its error when `catches`.
Routine awaitThrower(Journal& journal, bool catches, bool throwFromCondition) {
    FrameGuard guard{journal, "parent"};
    auto thrower = [](Journal& j, bool fromCondition) -> Routine {
        FrameGuard inner{j, "child"};
        // This wait makes the error occur on a later resume and not inside the start call, so it
        // must travel through the routine phase to reach the parent.
        co_await engine::nextFrame();
        if (fromCondition)
            co_await engine::waitUntil([]() -> bool { throw std::runtime_error("bad"); });
        else
            throw std::runtime_error("bad");
        j.add("child after throw");
    };
    try {
        co_await thrower(journal, throwFromCondition);
    } catch (const std::runtime_error& e) {
        journal.add(std::string("caught ") + e.what());
        // Rethrows the same error out of the parent, which then counts as a failed routine;
        // otherwise the handler ends here and "parent after" is logged.
        if (!catches) throw;
    }
    journal.add("parent after");
}

struct ThrowCase {
    const char* name;
    bool catches;
    bool fromCondition;
};

void PrintTo(const ThrowCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineThrowTest : public RoutineTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(RoutineThrowTest, AChildsExceptionReachesItsParentAtTheAwait) {
    engine::LogCapture capture(world.log());
    owner->startRoutine(awaitThrower(journal, GetParam().catches, GetParam().fromCondition));
    journal.take();
    world.frame(0.02);
    // A direct throw happens in the first frame. A condition is first checked in the frame after
    // its wait begins, so those cases need the second.
    world.frame(0.02);
    Calls calls = journal.take();
    auto count = [&](const std::string& c) { return std::count(calls.begin(), calls.end(), c); };
    EXPECT_EQ(count("caught bad"), 1);
    EXPECT_EQ(count("child after throw"), 0);
    EXPECT_EQ(count("child gone"), 1);
    EXPECT_EQ(count("parent after"), GetParam().catches ? 1 : 0);
    EXPECT_EQ(count("parent gone"), 1) << "an uncaught error ends the parent; a caught one lets "
                                          "it run to its end";
    // Only an error that leaves the outermost routine is logged; one the parent catches leaves no
    // entry.
    EXPECT_EQ(capture.contains(engine::LogLevel::Error, "Routine of owner failed and was ended"),
              !GetParam().catches);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineThrowTest,
                         ::testing::Values(ThrowCase{"Uncaught", false, false},
                                           ThrowCase{"Caught", true, false},
                                           ThrowCase{"UncaughtFromCondition", false, true},
                                           ThrowCase{"CaughtFromCondition", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
