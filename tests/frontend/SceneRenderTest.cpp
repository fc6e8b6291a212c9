// The 3-D view drawn by Mesa's software renderer and read back: cubes land in their colour at
// their projected place, hidden things are not drawn, live changes show at once.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FrameTarget.h"
#include "FrontendTestSupport.h"
#include "SceneRenderer.h"
#include "engine/RigidBody.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using namespace frontend_test;

// Draws small scenes through the app, finds with the app's own projection where a point of the
// scene lands in the window, and compares the colour or brightness there with what is expected.
// Pictures are read back as whole frames or as single pixels. The tests build their own app, so no
// scene carries over from one to another. The last test goes past the app's drawing and drives a
// scene renderer and frame target itself, to compare two ways of drawing the same scene byte by
// byte.
const Color kBackground = Color::hex(0x5b8fc7);

// One table both places the cubes and says what to look for, so a cube added to it is also checked
// against the others' colours. The middle of its top face must be in view and not covered by
// another cube.
struct CubeCase {
    Vec3 at;
    Color color;
};

const CubeCase kCubes[] = {
    {{-1.4f, 0, 0}, Color::hex(0xe83838)},  // red, left
    {{1.4f, 0, 0}, Color::hex(0x38c84a)},   // green, right
    {{0, 0, 2.5f}, Color::hex(0xffd23a)},   // yellow, far
    {{0, 0, -1.5f}, Color::hex(0xb04cff)},  // violet, near
};

// Projected points and frame pixels share the same axes, so cutting off the fraction is enough: an
// x of 270.9 reads column 270.
Color sampleAt(const sdlfront::FrameImage& frame, Vec2 p) {
    return frame.at(int(p.x), int(p.y));
}

TEST(SceneRender, EachCubeShowsInItsColourWhereItProjects) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    addCamera(app.world(), kBackground);
    for (const CubeCase& c : kCubes) addCube(app.world(), c.at, c.color);
    app.frames(2);
    sdlfront::FrameImage frame = app.capture();
    ASSERT_EQ(frame.width, 540);
    ASSERT_EQ(frame.height, 960);
    EXPECT_TRUE(app.screenshot(screenshotDir() / "cubes.png"));

    for (const CubeCase& c : kCubes) {
        Vec2 top;
        // The sample is the middle of the top face, half a unit above the cube's centre: for the
        // red cube that is the point -1.4, 0.5, 0.
        ASSERT_TRUE(app.project(c.at + Vec3{0, 0.5f, 0}, top));
        EXPECT_GT(top.x, 0);
        EXPECT_LT(top.x, 540);
        Color seen = sampleAt(frame, top);
        EXPECT_TRUE(sameHue(seen, c.color))
            << "cube at x " << c.at.x << " z " << c.at.z << ": " << describe(seen);
        // Its neighbours' colours are not there.
        for (const CubeCase& other : kCubes)
            if (&other != &c) {
                // Entries are told apart by address, so the loop skips only the cube being looked
                // at.
                EXPECT_FALSE(sameHue(seen, other.color, 0.1f));
            }
    }
    // Far from every cube the calm background shows: bluish, not a cube's colour.
    Color sky = frame.at(270, 940);
    // The background colour has a red of 91 and a blue of 199 out of 255, so asking only for more
    // blue than red leaves room for shading.
    EXPECT_GT(sky.b, sky.r);
    for (const CubeCase& c : kCubes) EXPECT_FALSE(sameHue(sky, c.color, 0.15f));
}

TEST(SceneRender, TheTopFaceIsLitAndTheEdgesAreDarker) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    addCamera(app.world(), kBackground);
    Color grey{0.7f, 0.7f, 0.7f, 1};
    addCube(app.world(), {0, 0, 0}, grey, 2);
    app.frames(1);
    sdlfront::FrameImage frame = app.capture();
    Vec2 centre, nearEdge;
    ASSERT_TRUE(app.project({0, 1, 0}, centre));
    ASSERT_TRUE(app.project({0, 1, -0.97f}, nearEdge));
    EXPECT_GT(brightness(sampleAt(frame, centre)), brightness(sampleAt(frame, nearEdge)) + 0.03f);
}

// Each value takes away one thing that drawing needs and leaves the other three as they were, so a
// condition dropped from the renderer shows up as a single failing case.
enum class Hidden { RendererInvisible, ObjectInactive, RendererDisabled, NoMesh };

class HiddenCube : public ::testing::TestWithParam<Hidden> {};

TEST_P(HiddenCube, IsNotDrawn) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    addCamera(app.world(), kBackground);
    engine::Object& cube = addCube(app.world(), {0, 0, 0}, Color::hex(0xe83838), 2);
    auto* renderer = cube.get<engine::MeshRenderer>();
    switch (GetParam()) {
        case Hidden::RendererInvisible:
            renderer->visible = false;
            break;
        case Hidden::ObjectInactive:
            cube.setActive(false);
            break;
        case Hidden::RendererDisabled:
            renderer->setEnabled(false);
            break;
        case Hidden::NoMesh:
            // The renderer stays enabled and visible here, so the drawing code has to cope with a
            // null mesh.
            renderer->mesh.reset();
            break;
    }
    app.frames(1);
    Vec2 top;
    ASSERT_TRUE(app.project({0, 1, 0}, top));
    // The same cube under the same camera is seen as red at this point in
    // MaterialChangesShowInTheNextFrame, so its absence here comes from the hiding.
    EXPECT_FALSE(sameHue(app.pixel(int(top.x), int(top.y)), Color::hex(0xe83838), 0.3f));
}

// A new way of hiding needs both a case in the switch and an entry here; without the entry it is
// not run.
INSTANTIATE_TEST_SUITE_P(Ways, HiddenCube,
                         ::testing::Values(Hidden::RendererInvisible, Hidden::ObjectInactive,
                                           Hidden::RendererDisabled, Hidden::NoMesh));

TEST(SceneRender, MaterialChangesShowInTheNextFrame) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    addCamera(app.world(), kBackground);
    engine::Object& cube = addCube(app.world(), {0, 0, 0}, Color::hex(0xe83838), 2);
    app.frames(1);
    Vec2 top;
    ASSERT_TRUE(app.project({0, 1, 0}, top));
    // Seeing red first shows that the point lies on the cube, so the green afterwards comes from
    // the change of material.
    ASSERT_TRUE(sameHue(app.pixel(int(top.x), int(top.y)), Color::hex(0xe83838)));
    cube.get<engine::MeshRenderer>()->material().color = Color::hex(0x38c84a);
    app.frames(1);
    EXPECT_TRUE(sameHue(app.pixel(int(top.x), int(top.y)), Color::hex(0x38c84a)));
}

TEST(SceneRender, ResizingFollowsTheNewDrawableSize) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    addCamera(app.world(), kBackground);
    addCube(app.world(), {0, 0, 0}, Color::hex(0xffd23a), 2);
    // One frame after the resize, the world's input, the captured picture and the projection must
    // all agree on the new size, or the sample at the end would miss the cube.
    app.app().resize(720, 600);
    app.frames(1);
    EXPECT_EQ(app.world().input().screenWidth(), 720);
    EXPECT_EQ(app.world().input().screenHeight(), 600);
    sdlfront::FrameImage frame = app.capture();
    EXPECT_EQ(frame.width, 720);
    EXPECT_EQ(frame.height, 600);
    Vec2 top;
    ASSERT_TRUE(app.project({0, 1, 0}, top));
    EXPECT_TRUE(sameHue(frame.at(int(top.x), int(top.y)), Color::hex(0xffd23a)));
}

TEST(SceneRender, WithoutACameraOnlyTheBackgroundIsDrawn) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    addCube(app.world(), {0, 0, 0}, Color::hex(0xe83838), 2);
    app.frames(1);
    Vec2 ignored;
    // With no camera there is nothing to project through, so project reports failure, and the
    // check below uses the middle of the 540 by 960 window instead.
    EXPECT_FALSE(app.project({0, 0, 0}, ignored));
    EXPECT_FALSE(sameHue(app.pixel(270, 480), Color::hex(0xe83838), 0.3f));
}

}  // namespace

namespace {

// The renderer's shaders and buffers stay within OpenGL ES 3.0, so a phone could run them:
// the same scene drawn through an ES 3.0 context looks the same.
TEST(SceneRender, AnOpenGlEs3ContextDrawsTheSameScene) {
    sdlfront::TestAppOptions options;
    options.openGlEs = true;
    sdlfront::TestApp es(options);
    ASSERT_TRUE(es.ok()) << es.error();
    sdlfront::TestApp desktop;
    ASSERT_TRUE(desktop.ok()) << desktop.error();
    // Both apps get the same steps, so the kind of context is the only difference between them.
    for (sdlfront::TestApp* app : {&es, &desktop}) {
        addCamera(app->world(), kBackground);
        for (const CubeCase& c : kCubes) addCube(app->world(), c.at, c.color);
        app->frames(2);
    }
    EXPECT_TRUE(es.screenshot(screenshotDir() / "cubes-es3.png"));
    for (const CubeCase& c : kCubes) {
        Vec2 top;
        ASSERT_TRUE(es.project(c.at + Vec3{0, 0.5f, 0}, top));
        // One projected point serves both pictures, because the two apps' options differ only in
        // the context and so their windows have the same size.
        Color a = es.pixel(int(top.x), int(top.y)), b = desktop.pixel(int(top.x), int(top.y));
        EXPECT_TRUE(sameHue(a, c.color)) << describe(a);
        // A hue check alone would let a difference in shading through, so the brightness is
        // compared as well.
        EXPECT_NEAR(brightness(a), brightness(b), 0.02f);
    }
}

}  // namespace

namespace {

// The top of a wide block right under a floating ball, with or without a body on the ball.
float brightnessUnderBall(bool withBody) {
    sdlfront::TestApp app;
    // googletest's ASSERT macros cannot be used in a function that returns a value, so a failure
    // is recorded here and the function carries on.
    EXPECT_TRUE(app.ok()) << app.error();
    addCamera(app.world(), kBackground);
    addCube(app.world(), {0, -1, 0}, Color{0.8f, 0.8f, 0.8f, 1}, 2);  // top at y 0
    app.world().create("ball", [&](engine::Object& o) {
        o.transform().setPosition({0, 0.45f, 0});
        o.transform().setLocalScale({0.8f, 0.8f, 0.8f});
        auto& r = o.add<engine::MeshRenderer>();
        r.mesh = std::make_shared<const engine::Mesh>(engine::meshes::sphere(12, 16));
        r.setSharedMaterial(engine::makeMaterial("ball", Color::hex(0x38c84a)));
        // Without gravity the ball stays at the height it has in the run without a body, so the
        // two runs can be compared.
        if (withBody) o.add<engine::RigidBody>().useGravity = false;
    });
    app.frames(1);
    if (withBody) {
        EXPECT_TRUE(app.screenshot(screenshotDir() / "shadow.png"));
    }
    // Just beside the ball's foot, towards the viewer and the light's far side.
    Vec2 p;
    EXPECT_TRUE(app.project({0.3f, 0, -0.3f}, p));
    return brightness(app.pixel(int(p.x), int(p.y)));
}

TEST(SceneRender, AMovingBodyCastsASoftShadowOnTheSurfaceBelow) {
    // Both runs read the same point of the same surface, so its own lighting cancels out and the
    // drop of more than 0.03 is left to the shadow.
    EXPECT_LT(brightnessUnderBall(true), brightnessUnderBall(false) - 0.03f);
}

// A first frame draws every mesh with the edged program, edges off where the mesh is not
// box-like: the frame must be the one the two programs draw. A cylinder too finely cut to count
// as box-like shows where a box's edge shading would (near its rims).
TEST(SceneRender, TheEdgedProgramAloneDrawsWhatBothMeshProgramsDraw) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    engine::World& world = app.world();
    addCamera(world, kBackground);
    addCube(world, {-1.4f, 0, 0}, Color::hex(0xe83838));
    addCube(world, {0, 0, 1.5f}, Color{0.3f, 0.9f, 0.8f, 0.5f});  // seen through
    auto addMesh = [&](engine::Mesh mesh, Vec3 at, float scale, Color color) {
        world.create("mesh", [&](engine::Object& o) {
            o.transform().setPosition(at);
            o.transform().setLocalScale({scale, scale * 1.3f, scale});
            auto& r = o.add<engine::MeshRenderer>();
            r.mesh = std::make_shared<const engine::Mesh>(std::move(mesh));
            r.setSharedMaterial(engine::makeMaterial("mesh", color));
        });
    };
    addMesh(engine::meshes::cylinder(240), {1.2f, 0, 0}, 1.6f, Color::hex(0x38c84a));
    addMesh(engine::meshes::sphere(12, 16), {0.2f, 0.4f, -1.2f}, 1.1f, Color::hex(0xffd23a));
    app.frames(1);  // the objects start
    const int w = 320, h = 480;
    // Declared after the app, the target and the renderer are destroyed before it, while its
    // OpenGL context still exists.
    sdlfront::FrameTarget target;
    sdlfront::SceneRenderer scene;
    sdlfront::AnimationDriver animation;
    std::string error;
    ASSERT_TRUE(target.init(error)) << error;
    ASSERT_TRUE(scene.init(error)) << error;
    ASSERT_TRUE(target.prepare(w, h, sdlfront::Antialiasing::None));
    const sdlfront::PixelBox all = sdlfront::PixelBox::whole(w, h);
    std::vector<std::uint8_t> frames[2];
    for (int one = 0; one < 2; ++one) {
        // The first pass draws with both mesh programs and the second with the edged one alone;
        // the rest of the loop is the same for both.
        scene.useOneMeshProgram(one == 1);
        target.begin(all);
        scene.prepare(world, animation, w, h);
        // Two cubes, the cylinder and the sphere make four records. Without this check, a mesh
        // missing from both passes would still give equal frames.
        ASSERT_EQ(scene.records().size(), 4u);
        scene.render(false, all);
        target.resolve(all, all);
        target.endFrame();
        frames[one] = target.read();
    }
    // The loop below indexes both frames by the length of the first, so the lengths have to match
    // before it runs.
    ASSERT_EQ(frames[0].size(), frames[1].size());
    size_t differing = 0;
    // Each comparison adds 0 or 1, so this counts differing bytes, not pixels, and a single one
    // fails the test.
    for (size_t i = 0; i < frames[0].size(); ++i) differing += frames[0][i] != frames[1][i];
    EXPECT_EQ(differing, 0u);
}

}  // namespace
