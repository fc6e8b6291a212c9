// Procedural animation of the rigs and the particle effects, seen in real frames.

#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "engine/Animator.h"
#include "engine/ParticleEffect.h"
#include "ParticleField.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using namespace frontend_test;

// Sets animator flags and runs particle effects, then measures what reaches the captured frame.
// Most rig tests follow one path: RigScene builds a pink figure on a cube, a first frame gives the
// resting measure, a flag is set, more frames run, and a second capture is compared with the
// first. Height is read with topRowOf and visibility with countOf. The idle test counts events
// instead, and the seed test calls particlesAt without opening an app.
const Color kBackground = Color::hex(0x5b8fc7);
// Must stay clear in hue of the background and the ground cube, or the pixel searches would count
// those as the figure.
const Color kPink = Color::hex(0xff3d8a);

struct RigScene {
    engine::Object* figure = nullptr;
    engine::Animator* animator = nullptr;

    RigScene(engine::World& world, const std::string& rig) {
        addCamera(world, kBackground);
        addCube(world, {0, 0, 0}, Color::hex(0x7d8aa6), 1);
        // The ground cube's top is at 0.5 and half the figure is 0.35, so a centre at 0.85 stands
        // it exactly on the ground.
        figure = &addCube(world, {0, 0.85f, 0}, kPink, 0.7f);
        animator = &figure->add<engine::Animator>();
        animator->rig = rig;
    }
};

// The highest row (from the bottom) showing the figure's colour, or -1.
int topRowOf(const sdlfront::FrameImage& frame, Color color) {
    // Scans downwards and stops at the first match. Every row is tried but only every second
    // column, so the height is exact while a one-pixel-wide tip can be missed.
    for (int y = frame.height - 1; y >= 0; --y)
        for (int x = 0; x < frame.width; x += 2)
            if (sameHue(frame.at(x, y), color, 0.12f)) return y;
    return -1;
}

// Samples every second pixel both ways, about a quarter of the area: a 40 by 40 block counts as
// 400. The limits in the tests are in these samples.
int countOf(const sdlfront::FrameImage& frame, Color color) {
    int n = 0;
    for (int y = 0; y < frame.height; y += 2)
        for (int x = 0; x < frame.width; x += 2)
            if (sameHue(frame.at(x, y), color, 0.12f)) ++n;
    return n;
}

TEST(RigAnimation, TheCharacterRisesDuringAHopAndComesBack) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    RigScene scene(app.world(), "character");
    app.frames(1);
    int rest = topRowOf(app.capture(), kPink);
    // Also stops the test when the figure was not found, which topRowOf reports as -1.
    ASSERT_GT(rest, 0);
    scene.animator->setBool("jumping", true);
    app.frames(10);  // a third of a hop
    int hopping = topRowOf(app.capture(), kPink);
    EXPECT_TRUE(app.screenshot(screenshotDir() / "hop.png"));
    EXPECT_GT(hopping, rest + 10);
    scene.animator->setBool("jumping", false);
    app.frames(20);
    EXPECT_NEAR(topRowOf(app.capture(), kPink), rest, 6);
}

TEST(RigAnimation, AnEnemyOnlyStretchesItIsMovedByItsBody) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    RigScene scene(app.world(), "enemy");
    app.frames(1);
    int rest = topRowOf(app.capture(), kPink);
    scene.animator->setBool("jumping", true);
    app.frames(4);
    int hopping = topRowOf(app.capture(), kPink);
    EXPECT_GT(hopping, rest);       // stretched up a little
    // With the line above this leaves a narrow band: for a rest row of 500, only 501 to 519 pass.
    EXPECT_LT(hopping, rest + 20);  // but not lifted off
}

TEST(RigAnimation, ADeadFigureTopplesAndFadesUntilAliveAgain) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    RigScene scene(app.world(), "character");
    app.frames(1);
    int visible = countOf(app.capture(), kPink);
    ASSERT_GT(visible, 50);
    scene.animator->setBool("dead", true);
    app.frames(20);
    EXPECT_TRUE(app.screenshot(screenshotDir() / "dead.png"));
    app.frames(70);
    // 90 frames after dying not one sample may remain, so the fade has to reach the background
    // completely.
    EXPECT_EQ(countOf(app.capture(), kPink), 0);
    scene.animator->setBool("dead", false);
    app.frames(1);
    // One frame is enough to restore the figure. The tolerance is a whole-number tenth: 205
    // samples allow a difference of 20.
    EXPECT_NEAR(countOf(app.capture(), kPink), visible, visible / 10);
}

TEST(RigAnimation, UnknownRigsAreDrawnAsTheyStand) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    RigScene scene(app.world(), "robot-arm");
    app.frames(1);
    int rest = topRowOf(app.capture(), kPink);
    scene.animator->setBool("jumping", true);
    scene.animator->setBool("dead", true);
    app.frames(10);
    // Exact equality, with both flags set: an unknown rig may not move the figure by even one row.
    EXPECT_EQ(topRowOf(app.capture(), kPink), rest);
}

TEST(RigAnimation, EveryIdleCycleEndsWithTheIdleFinishedEvent) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    RigScene scene(app.world(), "character");
    int finished = 0;
    scene.animator->addEventListener([&](const std::string& name) {
        if (name == "IdleFinished") ++finished;
    });
    // 310 frames are about 5.2 seconds, so cycles end at 2 and 4 seconds and the third is still
    // running.
    app.frames(60 * 5 + 10);  // five seconds of two-second cycles
    EXPECT_EQ(finished, 2);
    scene.animator->setBool("jumping", true);  // no idle while hopping
    // Had idling gone on, these 180 frames would have passed the cycle ends at 6 and 8 seconds.
    app.frames(60 * 3);
    EXPECT_EQ(finished, 2);
}

TEST(Particles, TheSameSeedAndTimeGiveTheSameParticles) {
    sdlfront::ParticleSettings s;
    s.count = 20;
    s.speed = 3;
    s.size = 0.2f;
    s.gravity = 4;
    s.seed = 7;
    auto a = sdlfront::particlesAt(s, {1, 2, 3}, 0.3f);
    auto b = sdlfront::particlesAt(s, {1, 2, 3}, 0.3f);
    // Guards the front() call below as well as the comparison, which would pass on two empty
    // lists.
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
    s.seed = 8;
    auto c = sdlfront::particlesAt(s, {1, 2, 3}, 0.3f);
    EXPECT_NE(a.front().position, c.front().position);
    EXPECT_TRUE(sdlfront::particlesAt(s, {1, 2, 3}, 5).empty()) << "a burst is over";
    s.loop = true;
    EXPECT_FALSE(sdlfront::particlesAt(s, {1, 2, 3}, 5).empty()) << "a stream goes on";
}

TEST(Particles, APlayingEffectIsDrawnAndAStoppedOneIsNot) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    addCamera(app.world(), kBackground);
    engine::ParticleEffect* effect = nullptr;
    app.world().create("sparks", [&](engine::Object& o) {
        effect = &o.add<engine::ParticleEffect>();
        effect->color = Color::hex(0xfff000);
        // The same colour at both ends keeps every particle matching the counted hue throughout
        // its life.
        effect->endColor = Color::hex(0xfff000);
        effect->loop = true;
        effect->count = 60;
        effect->size = 0.5f;
    });
    app.frames(20);
    EXPECT_GT(countOf(app.capture(), Color::hex(0xfff000)), 20);
    EXPECT_TRUE(app.screenshot(screenshotDir() / "particles.png"));
    effect->stop();
    app.frames(1);
    // Particles already in flight must vanish within one frame of stop(), not live out their time.
    EXPECT_EQ(countOf(app.capture(), Color::hex(0xfff000)), 0);
}

}  // namespace
