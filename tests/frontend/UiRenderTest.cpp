// The UI drawn over the view: image colours, button looks, fills, rounded corners, sprites,
// text and colour fades, read back from real frames.

#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/UiRect.h"

namespace {

using engine::Color;
using engine::Vec2;
using namespace frontend_test;

// The channels climb from red to blue here (32, 48, 64) and fall in kOrange (255, 122, 61), so a
// hue check can tell the image from the backdrop.
const Color kBackground = Color::hex(0x203040);
const Color kOrange = Color::hex(0xff7a3d);

// A canvas holding one centred element of 600 x 600 canvas units (300 x 300 pixels).
struct UiScene {
    // The world creates the object; this only points at it, and it is set once the constructor has
    // run.
    engine::Object* element = nullptr;

    // `build` runs while the element is being created, after its UiRect has its size and before it
    // is attached to the canvas. It has finished when the constructor returns, so a test can carry
    // a pointer to its component out of the lambda.
    UiScene(engine::World& world, const std::function<void(engine::Object&)>& build) {
        addCamera(world, kBackground);
        auto& canvas = world.create("canvas", [](engine::Object& o) { o.add<engine::Canvas>(); });
        element = &world.create("element", [&](engine::Object& o) {
            o.add<engine::UiRect>().size = {600, 600};
            build(o);
        });
        // The canvas is reachable only through this link afterwards: the fade test hides it by way
        // of the element's parent().
        element->transform().setParent(&canvas, false);
    }
};

// The element spans x 120 to 420 and y 330 to 630, so this is its middle. Pixel y grows upwards:
// 600 is near the top of the element, 360 near the bottom.
Color centre(const sdlfront::TestApp& app) {
    return app.pixel(270, 480);
}

TEST(UiRender, AnImageShowsItsColourInsideItsRectOnly) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    UiScene scene(app.world(), [](engine::Object& o) { o.add<engine::Image>().color = kOrange; });
    app.frames(1);
    Color inside = centre(app);
    EXPECT_NEAR(inside.r, kOrange.r, 0.02f);
    EXPECT_NEAR(inside.g, kOrange.g, 0.02f);
    EXPECT_NEAR(inside.b, kOrange.b, 0.02f);
    // The half size is 150 pixels, so 160 lands 10 pixels past the top edge, and in the next check
    // past the left one. Negative checks use the wider tolerance, 0.2 against 0.05, so even a
    // roughly orange pixel fails them.
    EXPECT_FALSE(sameHue(app.pixel(270, 480 + 160), kOrange, 0.2f));
    EXPECT_FALSE(sameHue(app.pixel(270 - 160, 480), kOrange, 0.2f));
}

enum class Look { Normal, Pressed, NotInteractable };

// Each look gets its own app and scene, so no button state carries over. ASSERT_TRUE cannot be
// used here, because it returns without a value and this function returns a Color.
Color buttonColour(Look look) {
    sdlfront::TestApp app;
    EXPECT_TRUE(app.ok()) << app.error();
    UiScene scene(app.world(), [&](engine::Object& o) {
        o.add<engine::Image>().color = kOrange;
        auto& b = o.add<engine::Button>();
        b.setPressed(look == Look::Pressed);
        b.interactable = look != Look::NotInteractable;
    });
    app.frames(1);
    return centre(app);
}

TEST(UiRender, APressedButtonIsDarkerAndAnInactiveOneIsGreyed) {
    Color normal = buttonColour(Look::Normal);
    Color pressed = buttonColour(Look::Pressed);
    // kOrange has a spread of about 0.76 between its strongest and weakest channel (1.0 and 0.24),
    // so a spread under 0.25 means most of the colour is gone.
    Color greyed = buttonColour(Look::NotInteractable);
    EXPECT_TRUE(sameHue(pressed, kOrange, 0.05f)) << describe(pressed);
    EXPECT_LT(brightness(pressed), brightness(normal) - 0.1f);
    // Greyed: nearly no colour left.
    EXPECT_LT(std::max({greyed.r, greyed.g, greyed.b}) - std::min({greyed.r, greyed.g, greyed.b}),
              0.25f)
        << describe(greyed);
}

struct FillCase {
    engine::FillMethod method;
    float amount;
    Vec2 filled, empty;  // pixels inside the 300 x 300 image centred at (270, 480)
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ImageFill, CropsTheImage) {
    const FillCase& c = GetParam();
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    UiScene scene(app.world(), [&](engine::Object& o) {
        auto& image = o.add<engine::Image>();
        image.color = kOrange;
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
    });
    app.frames(1);
    EXPECT_TRUE(sameHue(app.pixel(int(c.filled.x), int(c.filled.y)), kOrange, 0.05f));
    EXPECT_FALSE(sameHue(app.pixel(int(c.empty.x), int(c.empty.y)), kOrange, 0.2f));
}

// An amount of 0.4 covers 120 of the 300 pixels: x 120 to 240 for Horizontal, y 330 to 450 for
// Vertical. Radial at 0.75 leaves only the upper left quarter empty. Keep probes well away from
// these boundaries when adding a case.
INSTANTIATE_TEST_SUITE_P(Methods, ImageFill,
                         ::testing::Values(
                             // Left to right: the left quarter is filled, the right part is not.
                             FillCase{engine::FillMethod::Horizontal, 0.4f, {150, 480}, {380, 480}},
                             // Bottom to top.
                             FillCase{engine::FillMethod::Vertical, 0.4f, {270, 350}, {270, 600}},
                             // Clockwise from the top: a quarter covers the upper right.
                             FillCase{engine::FillMethod::Radial, 0.25f, {340, 560}, {200, 560}},
                             FillCase{engine::FillMethod::Radial, 0.75f, {200, 400}, {200, 560}}));

TEST(UiRender, RoundedCornersLeaveTheCornerEmpty) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    UiScene scene(app.world(), [](engine::Object& o) {
        auto& image = o.add<engine::Image>();
        image.color = kOrange;
        image.cornerRadius = 150;
    });
    app.frames(1);
    // This point is 2 pixels in from the left and bottom edges, so a square image would cover it.
    EXPECT_FALSE(sameHue(app.pixel(122, 332), kOrange, 0.2f));  // the very corner
    EXPECT_TRUE(sameHue(app.pixel(122, 480), kOrange, 0.05f));  // the middle of the left edge
}

TEST(UiRender, ASpriteIsDrawnRowZeroAtTheTop) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->width = 2;
    sprite->height = 2;
    // Top row red, bottom row blue.
    sprite->rgba = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    // No colour is set on the image, so the checks below also need the default one to leave the
    // sprite's red and blue nearly unchanged.
    UiScene scene(app.world(), [&](engine::Object& o) { o.add<engine::Image>().sprite = sprite; });
    app.frames(1);
    // Both points lie 30 pixels inside the outer edges, far from y 480 where the two rows meet and
    // could blend.
    Color top = app.pixel(270, 600), bottom = app.pixel(270, 360);
    EXPECT_GT(top.r, 0.8f);
    EXPECT_LT(top.b, 0.2f);
    EXPECT_GT(bottom.b, 0.8f);
    EXPECT_LT(bottom.r, 0.2f);
}

// Takes one capture and scans it, leaving out x1 and y1 themselves. The backdrop's strongest
// channel is only about 0.25, far below the 0.8 limit.
int countBright(const sdlfront::TestApp& app, int x0, int y0, int x1, int y1) {
    sdlfront::FrameImage frame = app.capture();
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (brightness(frame.at(x, y)) > 0.8f) ++n;
    return n;
}

TEST(UiRender, TextIsDrawnInsideItsRectAndCachedAcrossFrames) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    engine::Text* label = nullptr;
    UiScene scene(app.world(), [&](engine::Object& o) {
        label = &o.add<engine::Text>();
        label->text = "Score 1250";
        label->fontSize = 90;
        label->outline = true;
    });
    app.frames(1);
    // Exactly the element's rectangle; the count is kept as the reference for the later frames.
    int lit = countBright(app, 120, 330, 420, 630);
    EXPECT_GT(lit, 200) << "the label's glyphs";
    EXPECT_EQ(countBright(app, 0, 0, 540, 300), 0) << "nothing outside the label";
    EXPECT_TRUE(app.screenshot(screenshotDir() / "text.png"));
    app.frames(3);
    EXPECT_EQ(countBright(app, 120, 330, 420, 630), lit) << "the same text draws the same";
    // The label has already been drawn, so this shows that a changed text replaces the old glyphs
    // by the next frame.
    label->text = "";
    app.frames(1);
    EXPECT_EQ(countBright(app, 120, 330, 420, 630), 0);
}

TEST(UiRender, AFadedGraphicDisappearsAndAHiddenPanelTakesItsChildren) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    engine::Image* image = nullptr;
    UiScene scene(app.world(), [&](engine::Object& o) {
        image = &o.add<engine::Image>();
        image->color = kOrange;
    });
    image->crossFadeAlpha(0, 0);
    app.frames(1);
    EXPECT_FALSE(sameHue(centre(app), kOrange, 0.2f));
    // Brought back first, so that the last check can only pass because of the hidden parent.
    image->crossFadeAlpha(1, 0);
    app.frames(1);
    EXPECT_TRUE(sameHue(centre(app), kOrange, 0.05f));
    scene.element->transform().parent()->setActive(false);
    app.frames(1);
    EXPECT_FALSE(sameHue(centre(app), kOrange, 0.2f));
}

TEST(UiRender, AHigherSortOrderCanvasDrawsOnTop) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    auto addPanel = [&](int sortOrder, Color color) {
        auto& canvas = app.world().create(
            "canvas", [&](engine::Object& o) { o.add<engine::Canvas>().sortOrder = sortOrder; });
        auto& panel = app.world().create("panel", [&](engine::Object& o) {
            o.add<engine::UiRect>().size = {600, 600};
            o.add<engine::Image>().color = color;
        });
        panel.transform().setParent(&canvas, false);
    };
    // The higher order is created first: if creation order decided, the orange panel would cover
    // this one, as both have the same size and place.
    addPanel(5, Color::hex(0x38c84a));
    addPanel(1, kOrange);
    app.frames(1);
    EXPECT_TRUE(sameHue(centre(app), Color::hex(0x38c84a), 0.05f));
}

}  // namespace
