/*
 * Checks how a child's world pose follows from its local pose and its parent's, and how
 * reparenting treats the two. The fixture gives the parent an offset, a turn and a scale, so a
 * step left out or done in the wrong order shows up in the numbers.
 */
#include <gtest/gtest.h>

#include "engine/World.h"

using engine::Object;
using engine::Quat;
using engine::Vec3;
using engine::World;

namespace {

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct TransformTest : ::testing::Test {
    World world;
    // The references are initialised through world, which therefore has to be declared first.
    Object& parent = world.create("parent");
    Object& child = world.create("child");

    void SetUp() override {
        parent.transform().setLocalPosition({10, 0, 0});
        parent.transform().setLocalRotation(Quat::yaw(90));
        parent.transform().setLocalScale({2, 2, 2});
    }
};

TEST_F(TransformTest, ChildPoseGoesThroughTheParent) {
    // False keeps the local values as they are and lets the world pose change.
    child.transform().setParent(&parent, false);
    child.transform().setLocalPosition({0, 0, 1});
    // yaw 90 turns +z into +x; scale 2 doubles the offset
    expectNear(child.transform().position(), {12, 0, 0});
    EXPECT_LT(Quat::angle(child.transform().rotation(), Quat::yaw(90)), 0.01f);
    expectNear(child.transform().lossyScale(), {2, 2, 2});
    expectNear(child.transform().forward(), {1, 0, 0});

    child.transform().setPosition({10, 4, 0});
    // World (10, 4, 0) less the parent's (10, 0, 0) is (0, 4, 0); the yaw leaves y alone and the
    // scale of 2 halves it.
    expectNear(child.transform().localPosition(), {0, 2, 0});
    expectNear(child.transform().position(), {10, 4, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseWhenAsked) {
    child.transform().setPosition({1, 2, 3});
    child.transform().setParent(&parent);
    expectNear(child.transform().position(), {1, 2, 3});
    expectNear(child.transform().lossyScale(), {1, 1, 1});
    EXPECT_LT(Quat::angle(child.transform().rotation(), Quat{}), 0.01f);
    EXPECT_EQ(parent.transform().children(), std::vector<Object*>{&child});

    child.transform().setParent(nullptr);
    expectNear(child.transform().position(), {1, 2, 3});
    EXPECT_TRUE(parent.transform().children().empty());
}

TEST_F(TransformTest, ALoopInTheHierarchyIsRefused) {
    child.transform().setParent(&parent);
    parent.transform().setParent(&child);
    // The refused call leaves the parent a root and the child's link as it was.
    EXPECT_EQ(parent.transform().parent(), nullptr);
    child.transform().setParent(&child);
    EXPECT_EQ(child.transform().parent(), &parent);
}

TEST_F(TransformTest, TranslateMovesInWorldSpace) {
    child.transform().setParent(&parent);
    Vec3 before = child.transform().position();
    // Taken as a local step, this would move the child by (2, 0, 0) instead.
    child.transform().translate({0, 0, 1});
    expectNear(child.transform().position(), before + Vec3{0, 0, 1});
}

}  // namespace
