// Frames draw again only the pixels whose draws changed: the result must be the frame a whole
// redraw makes, and a frame where nothing changed draws nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameChanges.h"
#include "FrontendTestSupport.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/RigidBody.h"
#include "engine/Text.h"
#include "engine/UiRect.h"

namespace {

using engine::Color;
using engine::Vec3;
using namespace frontend_test;

struct StillScene {
    engine::Object* mover = nullptr;
    engine::Object* glass = nullptr;
    engine::Object* flyer = nullptr;
    engine::Object* canvas = nullptr;
    engine::Text* label = nullptr;
    engine::Image* panel = nullptr;

    explicit StillScene(engine::World& world) {
        addCamera(world, Color::hex(0x203040));
        addCube(world, {0, 0, 0}, Color::hex(0x3d7aff), 2);
        addCube(world, {-2, 0, 1}, Color::hex(0xffc83d));
        mover = &addCube(world, {2, 0, 1}, Color::hex(0xff7a3d));
        // Bodies cast a blob shadow on the still cubes under them.
        engine::RigidBody& body =
            addCube(world, {0, 1.6f, 0}, Color::hex(0xe0e0e0), 0.6f).add<engine::RigidBody>();
        body.isKinematic = true;
        body.useGravity = false;
        flyer = &body.object();
        addCube(world, {-2, 1.3f, 1}, Color::hex(0x80ff80), 0.5f)
            .add<engine::RigidBody>()
            .isKinematic = true;
        glass = &addCube(world, {0.5f, 1, -1}, Color{0.4f, 1, 0.5f, 0.5f});
        canvas = &world.create("canvas", [](engine::Object& o) { o.add<engine::Canvas>(); });
        auto& text = world.create("label", [&](engine::Object& o) {
            o.add<engine::UiRect>().size = {800, 120};
            label = &o.add<engine::Text>();
            label->text = "Score 10";
            label->fontSize = 64;
        });
        text.transform().setParent(canvas, false);
        auto& card = world.create("panel", [&](engine::Object& o) {
            auto& rect = o.add<engine::UiRect>();
            rect.size = {300, 200};
            rect.offset = {0, -500};
            panel = &o.add<engine::Image>();
            panel->color = Color{1, 1, 1, 0.5f};
            panel->cornerRadius = 30;
        });
        card.transform().setParent(canvas, false);
    }
};

// Byte for byte, telling how many bytes differ.
void expectSameFrame(const sdlfront::FrameImage& a, const sdlfront::FrameImage& b) {
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    size_t differing = 0;
    for (size_t k = 0; k < a.rgba.size(); ++k) differing += a.rgba[k] != b.rgba[k];
    EXPECT_EQ(differing, 0u);
}

class PartialRedraw : public ::testing::TestWithParam<sdlfront::Antialiasing> {};

TEST_P(PartialRedraw, ChangedPixelsMatchAWholeRedraw) {
    sdlfront::TestAppOptions options;
    options.antialiasing = GetParam();
    sdlfront::TestApp app(options);
    ASSERT_TRUE(app.ok()) << app.error();
    StillScene scene(app.world());
    app.frames(3);
    const long whole = long(app.width()) * long(app.height());

    // Each change on its own, then several at once; after each, the partly drawn frame must be
    // the whole frame drawn again from nothing.
    std::vector<std::function<void()>> changes = {
        [&] {
            scene.mover->transform().setPosition({1.2f, 0.3f, 0.4f});
        },
        [&] { scene.label->text = "Score 2000"; },
        [&] {
            scene.glass->get<engine::MeshRenderer>()->setSharedMaterial(
                engine::makeMaterial("glass", Color{1, 0.3f, 0.3f, 0.7f}));
        },
        [&] {
            scene.panel->color = Color{0.2f, 1, 1, 0.8f};
        },
        [&] { scene.mover->setActive(false); },
        [&] {
            scene.flyer->transform().setPosition({0.3f, 1.9f, 0.2f});
        },
        [&] {
            // The label now draws after the panel it does not touch: the same picture.
            engine::Transform& label = scene.label->object().transform();
            label.setParent(nullptr, false);
            label.setParent(scene.canvas, false);
        },
        [&] {
            scene.mover->setActive(true);
            scene.mover->transform().setPosition({-0.5f, 0.5f, -2});
            scene.label->text = "";
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        changes[i]();
        app.frames(1);
        long redrawn = app.app().stats().redrawnPixels;
        EXPECT_GT(redrawn, 0);
        EXPECT_LT(redrawn, whole);
        sdlfront::FrameImage partly = app.capture();
        app.app().redrawAll();
        app.frames(1);
        EXPECT_EQ(app.app().stats().redrawnPixels, whole);
        expectSameFrame(partly, app.capture());
    }
}

INSTANTIATE_TEST_SUITE_P(Smoothing, PartialRedraw,
                         ::testing::Values(sdlfront::Antialiasing::Fxaa,
                                           sdlfront::Antialiasing::Multisample,
                                           sdlfront::Antialiasing::None));

TEST(PartialRedraw, AFrameWhereNothingChangedDrawsAndShowsNothing) {
    sdlfront::TestAppOptions options;
    options.hidden = false;
    sdlfront::TestApp app(options);
    ASSERT_TRUE(app.ok()) << app.error();
    StillScene scene(app.world());
    app.frames(1);
    EXPECT_TRUE(app.app().stats().presented);
    EXPECT_EQ(app.app().stats().redrawnPixels, long(app.width()) * long(app.height()));
    sdlfront::FrameImage first = app.capture();
    app.frames(3);
    EXPECT_EQ(app.app().stats().redrawnPixels, 0);
    EXPECT_FALSE(app.app().stats().presented);
    EXPECT_EQ(app.capture().rgba, first.rgba);

    scene.mover->transform().setPosition({1.5f, 0, 1});
    app.frames(1);
    EXPECT_GT(app.app().stats().redrawnPixels, 0);
    EXPECT_TRUE(app.app().stats().presented);
}

// The overlay's line follows the frame time (the test app's frames last what it sets, whatever
// the machine's speed), and a narrow window's line is wider than the box it would have: the box
// must follow the line as it grows and shrinks, and closing the overlay must leave nothing.
TEST(PartialRedraw, TheFrameTimeOverlayRedrawsOnlyItsOwnBox) {
    enum class Box { First, Wider, Narrower };  // than the spell before
    struct Spell {
        double frameSeconds;
        int frames;
        Box box;
    };
    const struct {
        const char* name;
        WindowSize size;
        std::vector<Spell> spells;
    } cases[] = {
        {"steady frames", {540, 960}, {{0.004, 2, Box::First}}},
        {"a narrow window", {200, 960}, {{0.004, 2, Box::First}}},
        // A frame's line shows the mean of the 60 frames before it, and its redraw covers the
        // box of the frame before: the third slow frame redraws a wider box, and 62 fast ones
        // after them bring back the line of fast frames.
        {"a slow spell, then fast again",
         {540, 960},
         {{0.004, 2, Box::First}, {100, 3, Box::Wider}, {0.004, 62, Box::Narrower}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + sizeName(c.size));
        sdlfront::TestApp app(sized(c.size));
        ASSERT_TRUE(app.ok()) << app.error();
        StillScene scene(app.world());
        app.frames(2);
        sdlfront::FrameImage without = app.capture();
        const long whole = long(app.width()) * long(app.height());
        app.pushKeyDown("f3");
        app.pushKeyUp("f3");
        long withOverlay = 0;
        for (size_t i = 0; i < c.spells.size(); ++i) {
            SCOPED_TRACE("spell " + std::to_string(i));
            const Spell& spell = c.spells[i];
            app.setFrameWork(spell.frameSeconds);
            app.frames(spell.frames);
            ASSERT_TRUE(app.app().overlayShown());
            const long before = withOverlay;
            withOverlay = app.app().stats().redrawnPixels;
            EXPECT_GT(withOverlay, 0);
            EXPECT_LT(withOverlay, whole / 10);
            if (spell.box == Box::Wider) {
                EXPECT_GT(withOverlay, before) << "the box widens with the line";
            }
            if (spell.box == Box::Narrower) {
                EXPECT_LT(withOverlay, before) << "the box narrows with the line";
            }
        }
        app.pushKeyDown("f3");
        app.pushKeyUp("f3");
        app.frames(1);
        EXPECT_FALSE(app.app().overlayShown());
        EXPECT_GE(app.app().stats().redrawnPixels, withOverlay)
            << "the box it leaves is made again";
        app.frames(1);
        EXPECT_EQ(app.app().stats().redrawnPixels, 0);
        EXPECT_EQ(app.capture().rgba, without.rgba);
    }
}

// The background is drawn once and copied under later frames: a new colour or size must make
// it again, as a window opened with them draws it.
TEST_P(PartialRedraw, ANewBackgroundIsTheOneAFreshWindowDraws) {
    auto fresh = [&](Color background, int width, int height) {
        sdlfront::TestAppOptions options;
        options.antialiasing = GetParam();
        options.width = width;
        options.height = height;
        auto app = std::make_unique<sdlfront::TestApp>(options);
        StillScene scene(app->world());
        app->world().findComponent<engine::Camera>()->background = background;
        app->frames(2);
        return app;
    };
    const Color before = Color::hex(0x203040), after = Color::hex(0x5a2d6e);
    auto app = fresh(before, 540, 960);
    ASSERT_TRUE(app->ok()) << app->error();
    app->world().findComponent<engine::Camera>()->background = after;
    app->frames(1);
    EXPECT_EQ(app->capture().rgba, fresh(after, 540, 960)->capture().rgba);
    app->app().resize(400, 700);
    app->frames(1);
    EXPECT_EQ(app->capture().rgba, fresh(after, 400, 700)->capture().rgba);
}

// Meshes that did not change are drawn once into the kept backdrop, under the frames after, and
// its smoothing is kept too. Whatever leaves, joins or remakes it, or moves over it, or covers
// it, each frame (drawn as it changed, or `whole`) must be the one a fresh window draws of the
// same scene (there nothing is still yet, so every mesh is drawn and smoothed).
TEST_P(PartialRedraw, FramesOverTheStillMeshesAreTheOnesAFreshWindowDraws) {
    using Step = std::function<void(StillScene&, engine::World&, int step)>;
    auto camera = [](engine::World& world) -> engine::Transform& {
        return world.findComponent<engine::Camera>()->transform();
    };
    struct Case {
        const char* name;
        Step step;
        bool whole = false;
    } cases[] = {
        {"a still cube moves once",
         [](StillScene& s, engine::World&, int step) {
             if (step == 0) s.mover->transform().setPosition({1.4f, 0.2f, 0.6f});
         }},
        {"a still cube changes colour",
         [](StillScene& s, engine::World&, int step) {
             if (step == 0)
                 s.mover->get<engine::MeshRenderer>()->setSharedMaterial(
                     engine::makeMaterial("cube", Color::hex(0x7a3dff)));
         }},
        {"a still cube goes and comes back",
         [](StillScene& s, engine::World&, int step) {
             if (step != 1) s.mover->setActive(step == 2);
         }},
        {"a body moves for two frames and comes to rest in front",
         [](StillScene& s, engine::World&, int step) {
             if (step < 2) s.flyer->transform().setPosition({0.4f * float(step), 1.2f, -1.2f});
         }},
        {"a body moves behind a still cube, partly hidden",
         [](StillScene& s, engine::World&, int step) {
             s.flyer->transform().setPosition({0.3f * float(step), -0.4f, 1.6f});
         }},
        {"the camera moves for two frames",
         [&](StillScene&, engine::World& world, int step) {
             if (step < 2) camera(world).setPosition({0.3f * float(step + 1), 8, -6});
         }},
        {"a body crosses a still cube's edge, drawn whole",
         [](StillScene& s, engine::World&, int step) {
             s.flyer->transform().setPosition({0.7f + 0.3f * float(step), 1.1f, -0.3f});
         },
         true},
        {"a body passes just outside a still cube's edge",
         [](StillScene& s, engine::World&, int step) {
             s.flyer->transform().setPosition({1.45f, 0.1f * float(step), -1.1f});
         }},
        {"an opaque panel moves over the cubes as the camera moves, drawn whole",
         [&](StillScene& s, engine::World& world, int step) {
             camera(world).setPosition({0.2f * float(step + 1), 8, -6});
             s.panel->color = Color::hex(0x406080);
             s.panel->cornerRadius = step == 1 ? 0.0f : 30.0f;
             s.panel->object().get<engine::UiRect>()->offset = {-90.0f + 70.0f * float(step),
                                                                -120.0f + 50.0f * float(step)};
         },
         true},
    };
    // Past the frames a mesh waits unchanged before it joins the backdrop.
    constexpr int kSettled = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdlfront::TestAppOptions options;
        options.antialiasing = GetParam();
        sdlfront::TestApp app(options);
        ASSERT_TRUE(app.ok()) << app.error();
        StillScene scene(app.world());
        app.frames(kSettled);
        // Three steps, then the scene left to settle again (what stopped joins the backdrop),
        // then drawn whole from what is kept.
        for (int step = 0; step < 5; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            if (step < 3) c.step(scene, app.world(), step);
            if (c.whole || step == 4) app.app().redrawAll();
            app.frames(step == 3 ? kSettled : 1);
            sdlfront::TestApp fresh(options);
            StillScene same(fresh.world());
            for (int done = 0; done <= std::min(step, 2); ++done) c.step(same, fresh.world(), done);
            fresh.frames(1);
            expectSameFrame(app.capture(), fresh.capture());
        }
    }
}

// A box less a hole: every pixel outside the hole in exactly one part, none inside it.
TEST(PartialRedraw, ABoxWithoutAHoleCoversTheRestOnce) {
    using sdlfront::PixelBox;
    const PixelBox box{10, 20, 50, 60};
    const PixelBox holes[] = {{20, 30, 30, 40}, {0, 0, 15, 70}, {45, 25, 80, 35},
                              {10, 20, 50, 60}, {60, 60, 70, 70}, {}};
    for (const PixelBox& hole : holes) {
        SCOPED_TRACE(testing::Message() << hole.x0 << "," << hole.y0 << " " << hole.x1 << ","
                                        << hole.y1);
        const std::vector<PixelBox> parts = box.without(hole);
        EXPECT_LE(parts.size(), 4u);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool in = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
                const bool holed = x >= hole.x0 && x < hole.x1 && y >= hole.y0 && y < hole.y1;
                int covered = 0;
                for (const PixelBox& p : parts)
                    covered += x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1;
                ASSERT_EQ(covered, in && !holed ? 1 : 0) << x << "," << y;
            }
    }
}

// As meshes join the backdrop, its pixels come from the view where nothing else was drawn
// there: the frames while they join must be the ones a fresh window draws, whatever moves over
// them or stops later.
TEST_P(PartialRedraw, FramesAsMeshesJoinTheBackdropAreTheOnesAFreshWindowDraws) {
    struct Case {
        const char* name;
        std::function<void(StillScene&, int frame)> step;
    } cases[] = {
        {"nothing moves", [](StillScene&, int) {}},
        {"a body flies over them every frame, its shadow on them",
         [](StillScene& s, int frame) {
             s.flyer->transform().setPosition({-1.6f + 0.25f * float(frame), 1.5f, 0.4f});
         }},
        {"a cube comes to rest after the others join",
         [](StillScene& s, int frame) {
             s.mover->transform().setPosition({2 - 0.15f * float(std::min(frame, 5)), 0, 1});
         }},
    };
    // Frames until every mesh that stops has joined.
    constexpr int kFrames = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdlfront::TestAppOptions options;
        options.antialiasing = GetParam();
        sdlfront::TestApp app(options);
        ASSERT_TRUE(app.ok()) << app.error();
        StillScene scene(app.world());
        for (int frame = 0; frame < kFrames; ++frame) {
            c.step(scene, frame);
            app.frames(1);
            if (frame < 6) continue;  // nothing has joined yet
            SCOPED_TRACE("frame " + std::to_string(frame));
            sdlfront::TestApp fresh(options);
            StillScene same(fresh.world());
            c.step(same, frame);
            fresh.frames(1);
            expectSameFrame(app.capture(), fresh.capture());
        }
    }
}

TEST(PartialRedraw, AResizedWindowIsDrawnWhole) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    StillScene scene(app.world());
    app.frames(2);
    app.app().resize(400, 700);
    app.frames(1);
    EXPECT_EQ(app.app().stats().redrawnPixels, long(app.width()) * long(app.height()));
}

}  // namespace
