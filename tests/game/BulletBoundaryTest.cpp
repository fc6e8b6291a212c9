/*
 * Covers what removes moving objects from the game: the boundary box, a timed removal and a bullet
 * hitting a target. Each test builds a small world with only the components it needs and steps it
 * through a headless runner. Objects that may vanish are held through engine::Ref, which turns
 * empty once its object is destroyed, so the tests can ask about them afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/RigidBody.h"
#include "engine/SphereCollider.h"
#include "engine/World.h"
#include "game/actors/basicEnemy.h"
#include "game/actors/boundaryDestroy.h"
#include "game/actors/bulletFly.h"
#include "game/actors/killAfterOneSecond.h"
#include "game/data/PrefKeys.h"
#include "headless/HeadlessRunner.h"

namespace vantor {
namespace {

using engine::Vec3;

// A bare world: a boundary box of half-size 4 around the origin (smaller than the playfield
// square, so leaving it inside |x|, |z| <= 5 can be told apart from leaving it outside).
struct BoundaryWorld {
    // Must stay declared before runner, which is built from it; members are initialised in the
    // order of their declaration.
    engine::World world;
    headless::HeadlessRunner runner{world};
    BoundaryWorld() {
        engine::Object& b = world.create("Boundary");
        b.add<engine::BoxCollider>().size = {8, 8, 8};
        b.add<boundaryDestroy>();
        // Gives the boundary a first frame before a test adds anything to the world.
        runner.frame();
    }
    engine::Object& mover(const std::string& tag, Vec3 at) {
        engine::Object& o = world.create(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        auto& body = o.add<engine::RigidBody>();
        body.useGravity = false;
        // With gravity off and a kinematic body, the object moves only when a test sets its
        // position.
        body.isKinematic = true;
        o.add<engine::SphereCollider>().radius = 0.2f;
        return o;
    }
};

struct LeaveCase {
    const char* tag;
    Vec3 to;
    bool destroyed;
};

class BoundaryLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(BoundaryLeave, ByTagAndWhereItWent) {
    const LeaveCase& c = GetParam();
    BoundaryWorld w;
    engine::Ref<engine::Object> o(&w.mover(c.tag, {0, 0, 0}));
    // The object must spend a frame inside the box first, since the rule is about leaving and
    // there is nothing to leave without an earlier contact.
    w.runner.frame();
    o->transform().setPosition(c.to);
    w.runner.frame();
    w.runner.frame();
    EXPECT_EQ(!o, c.destroyed) << c.tag << " to " << c.to.x << ", " << c.to.z;
}

// At 4.5 the sphere of radius 0.2 ends at 4.3, clear of the box face at 4 but still within the
// square of 5. Rows with a height of 9 leave through the top, which shows that only x and z count
// for enemies.
INSTANTIATE_TEST_SUITE_P(
    Rules, BoundaryLeave,
    ::testing::Values(
        // Bullets go wherever they leave.
        LeaveCase{"bullet", {4.5f, 0, 0}, true}, LeaveCase{"bullet", {0, 9, 0}, true},
        // Enemies and the character only outside the square |x| <= 5, |z| <= 5.
        LeaveCase{"Enemy", {4.5f, 0, 0}, false}, LeaveCase{"Enemy", {5.5f, 0, 0}, true},
        LeaveCase{"Enemy", {0, 0, -5.5f}, true}, LeaveCase{"Enemy", {0, 9, 0}, false},
        LeaveCase{"Player", {-4.5f, 0, 4.5f}, false}, LeaveCase{"Player", {-5.5f, 0, 0}, true},
        LeaveCase{"Player", {0, 0, 5.5f}, true},
        // Pickups and anything else stay.
        LeaveCase{"powerUp", {5.5f, 0, 5.5f}, false}, LeaveCase{"particle", {9, 0, 0}, false}));

TEST(Boundary, InsideObjectsAreLeftAlone) {
    BoundaryWorld w;
    engine::Ref<engine::Object> b(&w.mover("bullet", {0, 0, 0}));
    w.runner.runFrames(50);
    EXPECT_TRUE(b);
}

struct ShotWorld {
    engine::World world;
    headless::HeadlessRunner runner{world};
    // The volume is stored before a bullet exists, so it is already in place when the bullet
    // starts.
    explicit ShotWorld(int volume) { world.prefs().setInt(keys::volume, volume); }
    engine::Object& bullet(float speed, engine::Quat rotation) {
        engine::Object& o = world.create("Bullet");
        o.setTag("bullet");
        o.transform().setRotation(rotation);
        auto& body = o.add<engine::RigidBody>();
        body.useGravity = false;
        auto& source = o.add<engine::AudioSource>();
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "shot";
        source.clip = clip;
        o.add<bulletFly>().speed = speed;
        return o;
    }
};

TEST(Bullet, FliesAtItsSpeedAlongItsForwardAxis) {
    ShotWorld w(1);
    engine::Object& b = w.bullet(10, engine::Quat::yaw(45));
    // Runs at 0.02 seconds a frame. At speed 10 one step covers 0.2, so the tolerance of 0.21
    // below allows the bullet to be a single step ahead or behind.
    w.runner.runFrames(50);  // one second
    Vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10 * std::sin(45 * engine::kDegToRad), 0.21f);
    EXPECT_NEAR(p.z, 10 * std::cos(45 * engine::kDegToRad), 0.21f);
    EXPECT_NEAR(p.y, 0, 1e-5f);
}

TEST(Bullet, PlaysItsShotUnlessMuted) {
    for (int volume : {1, 0}) {
        ShotWorld w(volume);
        auto* source = w.bullet(5, engine::Quat::identity()).get<engine::AudioSource>();
        w.runner.frame();
        // The volumes tried are 1 and 0, so the number doubles as the expected number of plays.
        EXPECT_EQ(source->playCount(), volume);
        EXPECT_EQ(source->mute, volume == 0);
    }
}

TEST(Bullet, HasNoLifetimeOfItsOwn) {
    ShotWorld w(0);
    engine::Ref<engine::Object> b(&w.bullet(1, engine::Quat::identity()));
    // This world has no boundary, so if the bullet disappeared within the 20 seconds it would have
    // to be its own doing.
    w.runner.runFor(20);
    EXPECT_TRUE(b);
}

TEST(TimedRemoval, GoneTwoSecondsAfterCreationNotOne) {
    engine::World world;
    headless::HeadlessRunner runner(world);
    // Moves the clock off zero, so a removal time counted from the world's start would differ from
    // one counted from the object's creation.
    runner.runFor(0.5);
    float created = world.now();
    engine::Ref<engine::Object> o(
        &world.create("Effect", [](engine::Object& e) { e.add<killAfterOneSecond>(); }));
    EXPECT_FLOAT_EQ(o->get<killAfterOneSecond>()->killTime, created + 2);
    // Checks at 1.5 seconds, which is past the one second in the component's name and short of the
    // two it really waits.
    runner.runUntil([&] { return world.now() >= created + 1.5f; }, 5);
    EXPECT_TRUE(o);
    runner.runUntil([&] { return !o; }, 5);
    EXPECT_FALSE(o);
    EXPECT_GT(world.now(), created + 2);
    // Removal may come up to one 0.02 second frame after the time is reached; the last 0.001 is
    // room for rounding.
    EXPECT_LE(world.now(), created + 2 + 0.021f);
}

TEST(TimedRemoval, StaysWhileThePauseStopsGameTime) {
    engine::World world;
    headless::HeadlessRunner runner(world);
    engine::Ref<engine::Object> o(
        &world.create("Effect", [](engine::Object& e) { e.add<killAfterOneSecond>(); }));
    runner.runFor(1);
    world.setTimeScale(0);
    runner.runFrames(500);  // ten seconds of real time
    EXPECT_TRUE(o);
    world.setTimeScale(1);
    // One second passed before the pause, so 1.1 more brings game time to 2.1, just over the limit
    // of 2.
    runner.runFor(1.1);
    EXPECT_FALSE(o);
}

TEST(TutorialTarget, ABulletRemovesItAndLeavesAnEffectWhereItStood) {
    engine::World world;
    headless::HeadlessRunner runner(world);
    int effects = 0;
    Vec3 effectAt{};
    auto effect = engine::makeTemplate("Effect", [&](engine::Object& e) {
        ++effects;
        // Read while the effect is being set up, so the position has to be given to the new object
        // before this function runs.
        effectAt = e.transform().position();
    });
    engine::Object& target = world.create("Target");
    target.setTag("Enemy");
    target.transform().setPosition({2, 0.8f, 1});
    target.add<engine::BoxCollider>();
    target.add<basicEnemy>().effect = effect;
    engine::Ref<engine::Object> ref(&target);

    // Something that is not a bullet changes nothing.
    engine::Object& other = world.create("Other");
    other.setTag("Player");
    other.add<engine::RigidBody>().isKinematic = true;
    other.add<engine::SphereCollider>();
    // Same spot as the target, so the two overlap and only the tag can keep the target alive.
    other.transform().setPosition({2, 0.8f, 1});
    runner.runFrames(3);
    EXPECT_TRUE(ref);
    EXPECT_EQ(effects, 0);

    engine::Object& bullet = world.create("Bullet");
    bullet.setTag("bullet");
    bullet.add<engine::RigidBody>().isKinematic = true;
    bullet.add<engine::SphereCollider>();
    bullet.transform().setPosition({2, 0.8f, 1});
    engine::Ref<engine::Object> shot(&bullet);
    runner.runFrames(2);
    EXPECT_FALSE(ref);
    // The bullet is used up by its hit, so one shot cannot remove a second target.
    EXPECT_FALSE(shot);
    EXPECT_EQ(effects, 1);
    // The effect takes x and z from the target but appears at height 0.5 instead of the target's
    // 0.8.
    EXPECT_EQ(effectAt, (Vec3{2, 0.5f, 1}));
}

}  // namespace
}  // namespace vantor
