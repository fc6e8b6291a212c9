/*
 * Runs a World frame by frame and compares the hook calls that its components write to a journal.
 * As these tests show it, a frame starts waiting components, runs the step hooks, delivers
 * contacts, flushes destroyed objects, starts newcomers, runs the frame hooks and flushes again.
 * Creating, enabling and disabling happen outside that loop, at the call or when the outermost
 * build ends. Taking the journal also empties it, so each check sees just the calls since the last
 * one, and most compare the whole list, so that a missing, extra or misplaced call fails.
 */
#include <gtest/gtest.h>

#include "LifecycleProbe.h"
#include "engine/BoxCollider.h"
#include "engine/RigidBody.h"
#include "engine/SphereCollider.h"
#include "engine/World.h"

using engine::Object;
using engine::Ref;
using engine::World;
using enginetest::Journal;
using enginetest::makeProbe;
using enginetest::Probe;
using Calls = std::vector<std::string>;

namespace {

constexpr double kStep = 0.02;  // one frame of exactly one fixed step

// Members are destroyed in reverse order, so the journal goes before the world, whose components
// may still refer to it. That depends on world teardown running no hooks, which
// WorldTeardownRunsNoHooksAndEmptiesRefs checks.
struct LifecycleTest : ::testing::Test {
    World world;
    Journal journal;
};

TEST_F(LifecycleTest, ScriptedRunCallsEveryHookInOrder) {
    Object& o = world.create("o", [&](Object& self) {
        self.add<Probe>("a", journal);
        self.add<Probe>("b", journal);
    });
    // Each phase finishes for all components of the object before the next begins, so b is created
    // before a is enabled.
    EXPECT_EQ(journal.take(), (Calls{"a.create", "b.create", "a.enable", "b.enable"}));

    world.frame(kStep);
    EXPECT_EQ(journal.take(),
              (Calls{"a.start", "b.start", "a.step", "b.step", "a.frame", "b.frame"}));

    world.frame(kStep);
    EXPECT_EQ(journal.take(), (Calls{"a.step", "b.step", "a.frame", "b.frame"}));

    o.destroy();
    EXPECT_TRUE(journal.take().empty()) << "destroy is deferred to the next flush";
    world.frame(kStep);
    // The destroyed object gets no step or frame hook in this frame, only the teardown calls from
    // the flush.
    EXPECT_EQ(journal.take(), (Calls{"a.disable", "b.disable", "a.destroy", "b.destroy"}));
    world.frame(kStep);
    EXPECT_TRUE(journal.take().empty());
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(LifecycleTest, OnCreateRunsWhenTheOutermostBuildEnds) {
    std::string seenPartner;
    world.create("outer", [&](Object& outer) {
        Probe& p = outer.add<Probe>("outer", journal);
        Object& inner = world.create("inner", [&](Object& in) { in.add<Probe>("inner", journal); });
        inner.transform().setParent(&outer);
        journal.add("build.end");
        // The hook reads the first child, which exists only because onCreate waits for the whole
        // outer build. Run as soon as the probe was added, at(0) would find no child.
        p.whenCreate = [&](Probe&) { seenPartner = outer.transform().children().at(0)->name(); };
    });
    EXPECT_EQ(journal.take(),
              (Calls{"build.end", "outer.create", "inner.create", "outer.enable", "inner.enable"}));
    EXPECT_EQ(seenPartner, "inner");
}

TEST_F(LifecycleTest, ComponentAddedOutsideABuildIsCreatedAtOnce) {
    Object& o = world.create("o");
    o.add<Probe>("late", journal);
    EXPECT_EQ(journal.take(), (Calls{"late.create", "late.enable"}));
}

TEST_F(LifecycleTest, ObjectsMadeDuringAFrameStartInTheNextPhase) {
    Probe& maker = makeProbe(world, "maker", journal);
    int made = 0;
    maker.whenFrame = [&](Probe&) {
        // The counter limits this to the first frame; otherwise each frame would add another
        // probe.
        if (made++ == 0) makeProbe(world, "fromFrame", journal);
    };
    maker.whenStep = [&](Probe&) {
        // stepCount already includes the step being run, so this holds in the second frame's step
        // and in no other.
        if (world.time().stepCount == 2) makeProbe(world, "fromStep", journal);
    };
    world.frame(kStep);
    EXPECT_EQ(journal.take(), (Calls{"maker.create", "maker.enable", "maker.start", "maker.step",
                                     "maker.frame", "fromFrame.create", "fromFrame.enable"}))
        << "no start or frame hook for an object made in this frame phase";

    world.frame(kStep);
    // fromFrame has waited since the last frame, so it starts before the steps and takes part in
    // them. fromStep appears during the steps, so it misses that round, starts before the frame
    // hooks and gets its first step in the next frame.
    EXPECT_EQ(journal.take(), (Calls{"fromFrame.start", "maker.step", "fromStep.create",
                                     "fromStep.enable", "fromFrame.step", "fromStep.start",
                                     "maker.frame", "fromFrame.frame", "fromStep.frame"}))
        << "made in a step: starts in the frame phase that follows";
}

TEST_F(LifecycleTest, DestroyInsideAHookStopsLaterHooksAndEmptiesRefsAtOnce) {
    // The killer is made first so that its frame hook runs before the victim's; the other way
    // round, victim.frame would already be in the journal.
    Probe& killer = makeProbe(world, "killer", journal);
    Probe& victim = makeProbe(world, "victim", journal);
    Ref<Object> victimRef(victim.object());
    Ref<Probe> victimProbe(&victim);
    world.frame(kStep);
    journal.take();

    killer.whenFrame = [&](Probe&) {
        victim.object().destroy();
        EXPECT_FALSE(victimRef) << "a ref reads empty from the destroy call on";
        EXPECT_FALSE(victimProbe);
        EXPECT_EQ(world.findByName("victim"), nullptr);
    };
    world.frame(kStep);
    // The victim still had its step, but loses its frame hook. Its teardown comes after
    // killer.frame, from the flush that ends the frame phase.
    EXPECT_EQ(journal.take(), (Calls{"killer.step", "victim.step", "killer.frame", "victim.disable",
                                     "victim.destroy"}));
}

TEST_F(LifecycleTest, SelfDestroyInAStepIsFlushedAtTheEndOfThatStep) {
    Probe& self = makeProbe(world, "self", journal);
    Probe& other = makeProbe(world, "other", journal);
    world.frame(kStep);
    journal.take();
    self.whenStep = [](Probe& p) { p.object().destroy(); };
    (void)other;
    world.frame(kStep);
    // The flush waits until the other probes have had their step, but comes before the frame
    // hooks.
    EXPECT_EQ(journal.take(),
              (Calls{"self.step", "other.step", "self.disable", "self.destroy", "other.frame"}));
}

TEST_F(LifecycleTest, SetActiveOnAParentTogglesTheChildren) {
    Probe& parent = makeProbe(world, "parent", journal);
    Probe& child = makeProbe(world, "child", journal);
    child.object().transform().setParent(&parent.object());
    world.frame(kStep);
    journal.take();

    parent.object().setActive(false);
    // The hooks run inside setActive, parent first, without waiting for a frame.
    EXPECT_EQ(journal.take(), (Calls{"parent.disable", "child.disable"}));
    // The child's own flag is untouched; only the state worked out through its parents changes.
    EXPECT_TRUE(child.object().activeSelf());
    EXPECT_FALSE(child.object().activeInHierarchy());
    EXPECT_FALSE(child.isActiveAndEnabled());
    world.frame(kStep);
    EXPECT_TRUE(journal.take().empty()) << "no hook runs on an inactive object";

    child.object().setActive(false);
    EXPECT_TRUE(journal.take().empty()) << "already inactive through its parent";
    parent.object().setActive(true);
    // The child switched itself off in the meantime, so reactivating the parent must not bring it
    // back.
    EXPECT_EQ(journal.take(), (Calls{"parent.enable"}));

    child.object().setActive(true);
    EXPECT_EQ(journal.take(), (Calls{"child.enable"}));
    world.frame(kStep);
    EXPECT_EQ(journal.take(), (Calls{"parent.step", "child.step", "parent.frame", "child.frame"}))
        << "re-enabling never starts a component twice";
}

TEST_F(LifecycleTest, ObjectBuiltInactiveIsCreatedButEnabledOnlyWhenActivated) {
    Object& panel = world.create("panel", [&](Object& o) {
        o.add<Probe>("panel", journal);
        o.setActive(false);
    });
    // Being inactive holds back enable and start, but not create.
    EXPECT_EQ(journal.take(), (Calls{"panel.create"}));
    world.frame(kStep);
    EXPECT_TRUE(journal.take().empty());
    panel.setActive(true);
    EXPECT_EQ(journal.take(), (Calls{"panel.enable"}));
    world.frame(kStep);
    EXPECT_EQ(journal.take(), (Calls{"panel.start", "panel.step", "panel.frame"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsHooksAndStartsOnlyWhenEnabled) {
    Probe* lazy = nullptr;
    world.create("o", [&](Object& o) {
        lazy = &o.add<Probe>("lazy", journal);
        lazy->setEnabled(false);
    });
    EXPECT_EQ(journal.take(), (Calls{"lazy.create"})) << "created while disabled, not enabled";
    world.frame(kStep);
    EXPECT_TRUE(journal.take().empty());

    lazy->setEnabled(true);
    EXPECT_EQ(journal.take(), (Calls{"lazy.enable"}));
    world.frame(kStep);
    EXPECT_EQ(journal.take(), (Calls{"lazy.start", "lazy.step", "lazy.frame"}));

    // Switching off and on again between frames is not merged into nothing: both hooks run, and
    // start does not follow a second time.
    lazy->setEnabled(false);
    lazy->setEnabled(true);
    EXPECT_EQ(journal.take(), (Calls{"lazy.disable", "lazy.enable"}));
    world.frame(kStep);
    EXPECT_EQ(journal.take(), (Calls{"lazy.step", "lazy.frame"}));
}

TEST_F(LifecycleTest, ComponentDestroyRemovesOnlyThatComponent) {
    Probe* a = nullptr;
    Probe* b = nullptr;
    Object& o = world.create("o", [&](Object& self) {
        a = &self.add<Probe>("a", journal);
        b = &self.add<Probe>("b", journal);
    });
    world.frame(kStep);
    journal.take();

    a->destroy();
    EXPECT_EQ(o.get<Probe>(), b) << "a destroyed component is no longer found";
    world.frame(kStep);
    // The destroyed component already misses this frame's step, though its disable and destroy
    // hooks wait for the flush after it.
    EXPECT_EQ(journal.take(), (Calls{"b.step", "a.disable", "a.destroy", "b.frame"}))
        << "flushed at the end of the step";
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_FALSE(o.destroyed());
}

TEST_F(LifecycleTest, DestroyNowRunsTheHooksAtOnceAndReleasesAtTheFlush) {
    Probe& parent = makeProbe(world, "parent", journal);
    Probe& child = makeProbe(world, "child", journal);
    child.object().transform().setParent(&parent.object());
    // No frame has run, so neither probe has started. Both were created and enabled, which is
    // enough for them to get disable and destroy.
    journal.take();

    world.destroyNow(parent.object());
    // Teardown goes object by object: the parent is finished before the child is disabled. Within
    // a single object, all components are disabled before the first is destroyed, as in the
    // scripted run above.
    EXPECT_EQ(journal.take(),
              (Calls{"parent.disable", "parent.destroy", "child.disable", "child.destroy"}));
    EXPECT_TRUE(world.objects().empty());
    world.frame(kStep);
    EXPECT_TRUE(journal.take().empty()) << "the flush does not run the hooks twice";
}

TEST_F(LifecycleTest, DestroyInOnDestroyIsFlushedInTheSameFlush) {
    Probe& first = makeProbe(world, "first", journal);
    Probe& second = makeProbe(world, "second", journal);
    first.whenDestroy = [&](Probe&) { second.object().destroy(); };
    journal.take();
    first.object().destroy();
    world.frame(kStep);
    // The first probe is destroyed before the frame, so it never starts. The second is still alive
    // during the step and runs normally, then is destroyed by the first one's hook while the flush
    // is under way, and that same flush has to pick it up.
    EXPECT_EQ(journal.take(), (Calls{"second.start", "second.step", "first.disable",
                                     "first.destroy", "second.disable", "second.destroy"}));
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(LifecycleTest, DestroyedDuringItsBuildTheObjectIsNeverCreated) {
    Ref<Object> ref;
    Object& doomed = world.create("doomed", [&](Object& o) {
        o.add<Probe>("doomed", journal);
        o.destroy();
        // The ref is set after the destroy call and still reads empty, so it goes by the state of
        // the object and not by the time it was assigned.
        ref = &o;
    });
    // The returned reference can still be read here because the object is released only at the
    // flush in the next frame.
    EXPECT_TRUE(doomed.destroyed());
    EXPECT_FALSE(ref);
    world.frame(kStep);
    EXPECT_TRUE(journal.take().empty()) << "never created, so neither disabled nor destroyed";
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(LifecycleTest, ComponentAddedToADestroyedObjectNeverLives) {
    Probe& p = makeProbe(world, "p", journal);
    journal.take();
    p.object().destroy();
    Probe& late = p.object().add<Probe>("late", journal);
    // Adding still returns a component, already marked destroyed, so the caller has a valid
    // reference until the flush although no hook will run on it.
    EXPECT_TRUE(late.destroyed());
    world.frame(kStep);
    EXPECT_EQ(journal.take(), (Calls{"p.disable", "p.destroy"}));
}

TEST_F(LifecycleTest, SecondComponentOfAnObjectDestroyedInOnCreateGetsNoHook) {
    Probe* second = nullptr;
    world.create("o", [&](Object& o) {
        o.add<Probe>("first", journal).whenCreate = [&](Probe& self) {
            world.destroyNow(self.object());
        };
        second = &o.add<Probe>("second", journal);
    });
    // This has to be read before the next frame, whose flush releases the component.
    EXPECT_TRUE(second->destroyed());
    world.frame(kStep);
    // Teardown mirrors what was reached: the first probe was created but never enabled, so it gets
    // destroy without disable. The second was never created, so it gets nothing.
    EXPECT_EQ(journal.take(), (Calls{"first.create", "first.destroy"}));
}

// A component made during a step can touch a trigger in that same step; it is started first.
TEST_F(LifecycleTest, ComponentMadeInAStepStartsBeforeItsFirstContact) {
    world.create("box", [&](Object& o) {
        o.add<engine::BoxCollider>();
        o.add<Probe>("box", journal);
    });
    Probe& maker = makeProbe(world, "maker", journal);
    // Starts the box and the maker beforehand, so that the only start in the frame checked below
    // is the ball's.
    world.frame(kStep);
    journal.take();
    maker.whenStep = [&](Probe& self) {
        self.whenStep = {};
        world.create("ball", [&](Object& o) {
            o.add<engine::SphereCollider>();
            // Neither object is moved, so the ball overlaps the box from the start, and without
            // gravity it stays there.
            o.add<engine::RigidBody>().useGravity = false;
            o.add<Probe>("ball", journal);
        });
    };
    world.frame(kStep);
    // The ball is made during the step hooks, so it gets no step of its own this time. Its start
    // is pulled forward to just before its own contact hook, and the frame phase then does not
    // start it again.
    EXPECT_EQ(journal.take(), (Calls{"box.step", "maker.step", "ball.create", "ball.enable",
                                     "box.triggerBegin:ball", "ball.start", "ball.triggerBegin:box",
                                     "box.frame", "maker.frame", "ball.frame"}));
}

TEST_F(LifecycleTest, ContactSkipsDisabledComponentsAndStopsWhenAnObjectDies) {
    Probe* boxProbe = nullptr;
    Probe* quiet = nullptr;
    world.create("box", [&](Object& o) {
        o.add<engine::BoxCollider>();
        boxProbe = &o.add<Probe>("box", journal);
        // Shares the object and the contact with the first probe, so being disabled is the only
        // reason for it to stay silent.
        quiet = &o.add<Probe>("quiet", journal);
    });
    world.create("ball", [&](Object& o) {
        o.add<engine::SphereCollider>();
        o.add<engine::RigidBody>().useGravity = false;
        o.add<Probe>("ball", journal);
    });
    quiet->setEnabled(false);
    // The box hears of the contact before the ball does, so destroying the ball here comes before
    // the ball's own turn.
    boxProbe->whenTriggerBegin = [](Probe&, Object& other) { other.destroy(); };
    world.frame(kStep);
    Calls calls = journal.take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "box.triggerBegin:ball"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "quiet.triggerBegin:ball"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "ball.triggerBegin:box"), calls.end())
        << "the ball died before its turn";
}

// Components with only one of the two loop hooks, one of them inherited from its base class.
class HookWriter : public engine::Component {
public:
    // The journal is held by reference and has to outlive each hook call on the component.
    HookWriter(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}

protected:
    void write(const char* hook) { journal_.add(name_ + "." + hook); }

private:
    std::string name_;
    Journal& journal_;
};

class StepOnly : public HookWriter {
public:
    using HookWriter::HookWriter;

protected:
    void onStep() override { write("step"); }
};

// Overrides nothing itself. Whatever decides which components get step calls must also notice a
// hook that comes from a base class, or this one would be left out.
class InheritsStep : public StepOnly {
public:
    using StepOnly::StepOnly;
};

class FrameOnly : public HookWriter {
public:
    using HookWriter::HookWriter;

protected:
    void onFrame() override { write("frame"); }
};

TEST_F(LifecycleTest, ComponentsWithOneLoopHookKeepTheirTurnsFrameAfterFrame) {
    world.create("o", [&](Object& self) {
        self.add<StepOnly>("a", journal);
        self.add<FrameOnly>("b", journal);
        // A plain component has neither hook; it must not disturb the turns of those around it.
        self.add<engine::Component>();
        self.add<InheritsStep>("c", journal);
        self.add<Probe>("d", journal);
    });
    journal.take();
    world.frame(kStep);
    // Only the Probe records its start. The steps skip b and the frame hooks skip a and c, while
    // the order in which the components were added holds within each phase.
    EXPECT_EQ(journal.take(),
              (Calls{"d.start", "a.step", "c.step", "d.step", "b.frame", "d.frame"}));
    // A component that joins later takes its place among those that no longer need a look.
    world.create("p", [&](Object& self) { self.add<FrameOnly>("e", journal); });
    // The first pass covers the frame in which e joins; the other two check that the order stays
    // the same afterwards.
    for (int frame = 0; frame < 3; ++frame) {
        world.frame(kStep);
        EXPECT_EQ(journal.take(), (Calls{"a.step", "c.step", "d.step", "b.frame", "d.frame",
                                         "e.frame"}))
            << "frame " << frame;
    }
}

TEST_F(LifecycleTest, WorldTeardownRunsNoHooksAndEmptiesRefs) {
    // The journal and the ref are declared outside the block so that both outlive the world and
    // can be read after it is gone.
    Journal leftover;
    Ref<Probe> last;
    {
        World local;
        last = &makeProbe(local, "last", leftover);
        // Drops the create and enable calls, so that anything found later must come from the
        // teardown.
        leftover.take();
    }
    EXPECT_TRUE(leftover.take().empty());
    EXPECT_FALSE(last);
}

}  // namespace
