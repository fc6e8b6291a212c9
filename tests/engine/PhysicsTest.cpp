/*
 * Builds rigid bodies in a world of its own and advances that world in equal 0.02 second frames,
 * comparing velocities and transforms with values worked out by hand. A test makes a body, sets
 * its public fields or adds a force, steps, and reads the result. Bodies start without gravity or
 * drag, so a test sees just the effect it turns on. Continuous pushes wait for the next step and
 * last one step, while impulses and velocity changes show in the velocity at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Object.h"
#include "engine/RigidBody.h"
#include "engine/World.h"

namespace enginetest {
namespace {

using engine::ForceMode;
using engine::Object;
using engine::Quat;
using engine::RigidBody;
using engine::Vec3;

// In seconds, so 50 steps make one second; several expected values below count on that.
constexpr float kStep = 0.02f;

class PhysicsTest : public ::testing::Test {
protected:
    // A free body: no gravity, no drag, unless a test turns them on.
    RigidBody& makeBody(Vec3 position = {}, float mass = 1) {
        // The component is built inside the create callback, so its address is carried out through
        // this pointer. The callback has to run before create returns, or the last line would
        // dereference null.
        RigidBody* body = nullptr;
        world.create("body", [&](Object& o) {
            o.transform().setPosition(position);
            body = &o.add<RigidBody>();
            body->mass = mass;
            body->useGravity = false;
            body->drag = 0;
            body->angularDrag = 0;
        });
        return *body;
    }
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) world.frame(kStep);
    }

    engine::World world;
};

// One step of a continuous push of 300 carries a hop at 6 units per second; the landing test
// (travelled + 0.05 >= sqrt 2) first passes in the twelfth step.
TEST_F(PhysicsTest, OneStepOfContinuousForceCarriesTheHopToItsLandingStep) {
    const Vec3 start{0, 0.5f, 3};
    RigidBody& body = makeBody(start);
    const Vec3 heading = Quat::yaw(45).forward();
    // The heading has length 1 and the mass is 1, so one step gives 300 * 0.02 = 6 units per
    // second.
    body.addForce(heading * 300, ForceMode::Force);
    EXPECT_EQ(body.velocity, Vec3{});  // nothing happens before the step

    step();
    EXPECT_NEAR(body.velocity.length(), 6.0f, 1e-4f);
    // The step must use up the stored push. Anything left here would be applied again in the next
    // step and the speed would pass 6.
    EXPECT_EQ(body.pendingAcceleration(), Vec3{});

    auto landed = [&] {
        // Each step covers 6 * 0.02 = 0.12. After 11 steps 1.32 + 0.05 = 1.37 is still short of
        // 1.414; after 12 steps 1.44 + 0.05 = 1.49 passes.
        return Vec3::distance(start, body.transform().position()) + 0.05f >= 1.4142135f;
    };
    // Starts at 2 because the first step was taken above.
    for (int s = 2; s <= 11; ++s) {
        step();
        ASSERT_FALSE(landed()) << "landed early, in step " << s;
    }
    EXPECT_NEAR(body.velocity.length(), 6.0f, 1e-4f);  // the push was not repeated
    step();
    EXPECT_TRUE(landed());
    // 1.3642 is sqrt 2 less the landing tolerance of 0.05.
    EXPECT_GE(Vec3::distance(start, body.transform().position()), 1.3642f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    float force;
    // Expected x speed right after addForce, before a step: zero for the continuous modes.
    float speedAtOnce;
    float speedAfterStep;
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// A mass of 2 tells apart the modes that divide by mass from those that do not. With a push of 10,
// Force ends at 10 * 0.02 / 2 = 0.1, Acceleration at 0.2, Impulse at 5 and VelocityChange at 10.
TEST_P(ForceModeTest, ChangesVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    RigidBody& body = makeBody({}, c.mass);
    body.addForce({c.force, 0, 0}, c.mode);
    EXPECT_NEAR(body.velocity.x, c.speedAtOnce, 1e-5f);
    step();
    EXPECT_NEAR(body.velocity.x, c.speedAfterStep, 1e-5f);
    // The body moves by the speed it has after the push, not before it: for Force 0.1 * 0.02 =
    // 0.002.
    EXPECT_NEAR(body.transform().position().x, c.speedAfterStep * kStep, 1e-6f);
    step();
    EXPECT_NEAR(body.velocity.x, c.speedAfterStep, 1e-5f);  // continuous modes last one step
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, 2, 10, 0, 10 * kStep / 2},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 2, 10, 0, 10 * kStep},
                      ForceCase{"Impulse", ForceMode::Impulse, 2, 10, 5, 5},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 2, 10, 10, 10}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PhysicsTest, ForcesAddedInOneStepAddUp) {
    RigidBody& body = makeBody({}, 1);
    body.addForce({100, 0, 0});
    body.addForce({0, 0, 50});
    // An instant change mixed with the stored pushes must neither replace them nor be scaled by
    // the step: x ends at 1 + 2 = 3, z at 1.
    body.addForce({1, 0, 0}, ForceMode::VelocityChange);
    step();
    EXPECT_NEAR(body.velocity.x, 1 + 100 * kStep, 1e-5f);
    EXPECT_NEAR(body.velocity.z, 50 * kStep, 1e-5f);
}

TEST_F(PhysicsTest, GravityPullsOnlyBodiesThatUseIt) {
    RigidBody& falling = makeBody({0, 10, 0});
    falling.useGravity = true;
    RigidBody& floating = makeBody({0, 10, 0});
    step(50);  // one second
    EXPECT_NEAR(falling.velocity.y, -9.81f, 1e-3f);
    // Semi-implicit Euler: y drops by g dt^2 (1 + 2 + ... + 50).
    EXPECT_NEAR(falling.transform().position().y, 10 - 9.81f * kStep * kStep * 1275, 1e-3f);
    EXPECT_EQ(floating.transform().position(), (Vec3{0, 10, 0}));

    // Gravity belongs to the world and is read while stepping, so a change reaches bodies that
    // already exist. With none, the speed must stay exactly equal.
    world.physics().gravity = {0, 0, 0};
    Vec3 v = falling.velocity;
    step();
    EXPECT_EQ(falling.velocity, v);
}

// Drag divides the speed by 1 + drag * step, here 1.04, so 10 becomes about 9.615 after one step.
// The position then moves by the slowed speed.
TEST_F(PhysicsTest, LinearDragSlowsByOneOverOnePlusDragTimesStep) {
    RigidBody& body = makeBody();
    body.drag = 2;
    body.velocity = {10, 0, 0};
    step();
    EXPECT_NEAR(body.velocity.x, 10 / (1 + 2 * kStep), 1e-5f);
    EXPECT_NEAR(body.transform().position().x, body.velocity.x * kStep, 1e-6f);
    // With the step above this makes 50 in all, hence the power of 50.
    step(49);
    EXPECT_NEAR(body.velocity.x, 10 / std::pow(1 + 2 * kStep, 50.0f), 1e-4f);
}

TEST_F(PhysicsTest, KinematicBodiesAreNotMovedAndIgnoreForces) {
    RigidBody& body = makeBody({1, 2, 3});
    body.isKinematic = true;
    body.useGravity = true;
    body.velocity = {5, 0, 0};
    body.angularVelocity = {0, 3, 0};
    // One stored push and one instant push, so that both paths are shown to ignore a kinematic
    // body.
    body.addForce({300, 0, 0});
    body.addForce({0, 0, 7}, ForceMode::VelocityChange);
    step(10);
    EXPECT_EQ(body.transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(body.transform().rotation(), Quat{});
    EXPECT_EQ(body.velocity, (Vec3{5, 0, 0}));

    // A push given while kinematic does not fire later.
    body.isKinematic = false;
    // Gravity and both velocities are cleared, so any speed after the next step could come just
    // from a push kept from before.
    body.useGravity = false;
    body.velocity = {};
    body.angularVelocity = {};
    step();
    EXPECT_EQ(body.velocity, Vec3{});
    // The code may place a kinematic body itself.
    body.isKinematic = true;
    body.transform().setPosition({4, 0, 0});
    step();
    EXPECT_EQ(body.transform().position(), (Vec3{4, 0, 0}));
}

TEST_F(PhysicsTest, AngularVelocityTurnsTheBodyAndAngularDragSlowsIt) {
    RigidBody& body = makeBody();
    body.angularVelocity = {0, engine::kPi, 0};  // half a turn per second about y
    // 25 steps are half a second, a quarter turn. The forward axis goes from +z to +x, which also
    // fixes the direction of a positive turn.
    step(25);
    EXPECT_LT(Quat::angle(body.transform().rotation(), Quat::yaw(90)), 0.05f);
    Vec3 forward = body.transform().forward();
    EXPECT_NEAR(forward.x, 1, 1e-4f);
    EXPECT_NEAR(forward.z, 0, 1e-3f);
    step(25);
    EXPECT_LT(Quat::angle(body.transform().rotation(), Quat::yaw(180)), 0.05f);
    // Fifty small rotations multiplied together would let rounding change the length of the
    // quaternion; it must still be 1.
    Quat q = body.transform().rotation();
    EXPECT_NEAR(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z, 1, 1e-5f);

    body.angularDrag = 1;
    step();
    EXPECT_NEAR(body.angularVelocity.y, engine::kPi / (1 + kStep), 1e-5f);
    EXPECT_EQ(body.transform().position(), Vec3{});  // turning alone does not move it
}

TEST_F(PhysicsTest, InactiveDisabledAndDestroyedBodiesStayPut) {
    RigidBody& inactive = makeBody();
    RigidBody& disabled = makeBody();
    RigidBody& destroyed = makeBody();
    for (RigidBody* b : {&inactive, &disabled, &destroyed}) b->velocity = {1, 0, 0};
    inactive.object().setActive(false);
    disabled.setEnabled(false);
    // The plain reference may not be used once the object is destroyed, so the test asks this Ref
    // instead.
    engine::Ref<Object> gone(destroyed.object());
    destroyed.object().destroy();
    step(5);
    EXPECT_EQ(inactive.transform().position(), Vec3{});
    EXPECT_EQ(disabled.transform().position(), Vec3{});
    EXPECT_FALSE(gone);

    inactive.object().setActive(true);
    disabled.setEnabled(true);
    // The bodies kept their velocity while switched off but did not store the five missed steps:
    // one step moves them by 0.02, not 0.12.
    step();
    EXPECT_NEAR(inactive.transform().position().x, kStep, 1e-6f);
    EXPECT_NEAR(disabled.transform().position().x, kStep, 1e-6f);
}

// The parent is turned and scaled, so a velocity taken as local would carry the body 2 units along
// x. In world space it goes 1 unit along z in one second. The result also needs setParent to keep
// the world position.
TEST_F(PhysicsTest, ChildBodiesMoveInWorldSpace) {
    Object& parent = world.create("parent", [](Object& o) {
        o.transform().setPosition({10, 0, 0});
        o.transform().setLocalRotation(Quat::yaw(90));
        o.transform().setLocalScale({2, 2, 2});
    });
    RigidBody& body = makeBody({10, 0, 0});
    body.object().transform().setParent(&parent);
    body.velocity = {0, 0, 1};
    step(50);
    Vec3 p = body.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.z, 1, 1e-4f);
}

}  // namespace
}  // namespace enginetest
