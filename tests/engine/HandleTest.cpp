/*
 * Checks how a World hands out and forgets its objects: weak Refs, searches, template spawns and
 * the live list. Destruction has two stages: destroy() makes refs and searches treat the object as
 * gone at once, and the next frame frees the memory. Many tests therefore look right after
 * destroy(), before any frame runs. Probes write their hooks into the fixture's journal, which
 * shows when and how often they ran.
 */
#include <gtest/gtest.h>

#include "LifecycleProbe.h"
#include "engine/Template.h"
#include "engine/World.h"

using engine::Object;
using engine::Quat;
using engine::Ref;
using engine::Vec3;
using engine::World;
using enginetest::Journal;
using enginetest::makeProbe;
using enginetest::Probe;

namespace {

// Members are destroyed in reverse order, so the world and its probes go before the journal the
// probes hold by reference.
struct HandleTest : ::testing::Test {
    Journal journal;
    World world;
};

TEST_F(HandleTest, RefsReadEmptyFromTheDestroyCallAndAfterTheMemoryIsGone) {
    Probe& probe = makeProbe(world, "p", journal);
    Object& object = probe.object();
    Object& child = world.create("child");
    child.transform().setParent(&object);
    Ref<Object> objectRef(object);
    Ref<Object> childRef(child);
    Ref<Probe> probeRef(probe);
    // Made from the derived ref, so it must empty together with it.
    Ref<engine::Component> baseRef(probeRef);
    EXPECT_TRUE(objectRef && childRef && probeRef && baseRef);
    EXPECT_EQ(probeRef.get(), &probe);

    object.destroy();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef) << "children die with their parent";
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    // Still legal to call, since the memory stays until the next frame.
    EXPECT_TRUE(object.destroyed());

    world.frame(0.02);  // frees the memory
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(objectRef, Ref<Object>()) << "a dead ref equals an empty one";
}

TEST_F(HandleTest, ComponentRefEmptiesWhenOnlyTheComponentIsDestroyed) {
    Probe& probe = makeProbe(world, "p", journal);
    Ref<Probe> ref(probe);
    Ref<Object> objectRef(probe.object());
    // Destroys the component alone; its object lives on, so only the one ref may empty.
    probe.destroy();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(objectRef);
    world.frame(0.02);
    EXPECT_FALSE(ref);
    EXPECT_EQ(objectRef->get<Probe>(), nullptr);
}

TEST_F(HandleTest, FindByTagSkipsInactiveAndDestroyedObjects) {
    auto tagged = [this](const std::string& name) -> Object& {
        Object& o = world.create(name);
        o.setTag("Enemy");
        return o;
    };
    Object& hidden = tagged("hidden");
    Object& dead = tagged("dead");
    Object& underHiddenParent = tagged("underHiddenParent");
    Object& live = tagged("live");
    Object& parent = world.create("parent");
    // This object's own active flag stays on; it counts as inactive only through its parent, once
    // that is switched off below.
    underHiddenParent.transform().setParent(&parent);
    hidden.setActive(false);
    parent.setActive(false);
    dead.destroy();

    EXPECT_EQ(world.findWithTag("Enemy"), &live);
    EXPECT_EQ(world.findAllWithTag("Enemy"), std::vector<Object*>{&live});
    EXPECT_EQ(world.findWithTag("Player"), nullptr);
    EXPECT_TRUE(world.findAllWithTag("Player").empty());

    // Switching the parent back on brings the child into the results, ahead of live because it was
    // created earlier.
    parent.setActive(true);
    EXPECT_EQ(world.findAllWithTag("Enemy"), (std::vector<Object*>{&underHiddenParent, &live}))
        << "creation order";
    EXPECT_EQ(world.findByName("hidden"), &hidden) << "by name finds inactive objects too";
    EXPECT_EQ(world.findByName("dead"), nullptr);
}

TEST_F(HandleTest, FindComponentSkipsInactiveAndDestroyedObjects) {
    Probe& a = makeProbe(world, "a", journal);
    Probe& b = makeProbe(world, "b", journal);
    Probe& c = makeProbe(world, "c", journal);
    // One inactive and one destroyed object stand before c, so a search that took the first probe
    // would fail.
    a.object().setActive(false);
    b.object().destroy();
    EXPECT_EQ(world.findComponent<Probe>(), &c);
    EXPECT_EQ(world.findComponents<Probe>(), std::vector<Probe*>{&c});
}

TEST_F(HandleTest, SpawnAtAPoseKeepsTheTemplatesScale) {
    // The pose and scale here are the template's own; a spawn may override position and rotation,
    // but scale has no override in the calls below.
    auto tmpl = engine::makeTemplate(
        "crate", [this](Object& o) { o.add<Probe>("crate", journal); }, Vec3{1, 2, 3},
        Quat::yaw(90), Vec3{2, 2, 2});
    Object& atOwn = world.spawn(*tmpl);
    EXPECT_EQ(atOwn.name(), "crate");
    EXPECT_EQ(atOwn.transform().position(), (Vec3{1, 2, 3}));
    // Rotations are compared by the angle between them, which allows for rounding.
    EXPECT_LT(Quat::angle(atOwn.transform().rotation(), Quat::yaw(90)), 0.01f);
    EXPECT_EQ(atOwn.transform().localScale(), (Vec3{2, 2, 2}));

    Object& placed = world.spawn(*tmpl, Vec3{-4, 0, 5}, Quat::yaw(-45));
    EXPECT_EQ(placed.transform().position(), (Vec3{-4, 0, 5}));
    EXPECT_LT(Quat::angle(placed.transform().rotation(), Quat::yaw(-45)), 0.01f);
    EXPECT_EQ(placed.transform().localScale(), (Vec3{2, 2, 2}));
    EXPECT_NE(placed.id(), atOwn.id()) << "every spawn is a fresh object";
    // One create per spawn, so making the template created no probe of its own.
    EXPECT_EQ(journal.count("crate.create"), 2);
}

TEST_F(HandleTest, SpawnedComponentsSeeTheirPoseInOnCreate) {
    Vec3 seen{};
    auto tmpl = engine::makeTemplate("marker", [&](Object& o) {
        // The hook is set after add returns and still fires, so onCreate waits until the setup
        // function has attached it. The pose must be in place by then too, or seen would stay
        // zero.
        o.add<Probe>("marker", journal).whenCreate = [&](Probe& p) {
            seen = p.transform().position();
        };
    });
    world.spawn(*tmpl, Vec3{3, 0, 1}, Quat{});
    EXPECT_EQ(seen, (Vec3{3, 0, 1}));
}

TEST_F(HandleTest, ObjectsListsTheLiveInCreationOrderWithRisingIds) {
    Object& a = world.create("a");
    Object& b = world.create("b");
    Object& c = world.create("c");
    EXPECT_LT(a.id(), b.id());
    EXPECT_LT(b.id(), c.id());
    // No frame follows, so the list must leave out b while its memory still exists.
    b.destroy();
    EXPECT_EQ(world.objects(), (std::vector<Object*>{&a, &c}));
}

}  // namespace
