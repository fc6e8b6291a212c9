#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/World.h"

namespace engine {
namespace {

// An eye at the origin looking along +z, 90 degrees high, on a screen twice as wide as tall.
TEST(CameraTest, ViewportPointsOfAPerspectiveEye) {
    World world;
    Camera& eye = world.create("eye").add<Camera>();
    eye.fieldOfView = 90;
    struct Case {
        Vec3 world;
        Vec2 expected;
    };
    for (const Case& c : {Case{{0, 0, 5}, {0.5f, 0.5f}}, Case{{0, 5, 5}, {0.5f, 1}},
                          Case{{10, 0, 5}, {1, 0.5f}}, Case{{-5, -2.5f, 5}, {0.25f, 0.25f}}}) {
        Vec2 at;
        ASSERT_TRUE(eye.viewportPoint(c.world, 2, at));
        EXPECT_NEAR(at.x, c.expected.x, 1e-5f) << c.world.x << ", " << c.world.y;
        EXPECT_NEAR(at.y, c.expected.y, 1e-5f) << c.world.x << ", " << c.world.y;
    }
    Vec2 behind;
    EXPECT_FALSE(eye.viewportPoint({0, 0, -1}, 2, behind));
    // Turned to face +x, the point straight ahead is the middle again.
    eye.transform().setRotation(Quat::yaw(90));
    Vec2 ahead;
    ASSERT_TRUE(eye.viewportPoint({7, 0, 0}, 2, ahead));
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
