/*
 * Checks how canvas and rect settings become pixel rectangles for given window sizes, with x
 * growing to the right and y upwards. A Canvas turns a window size into a scale and a pixel area.
 * A UiRect resolves its anchors, pivot, offset and size against its parent's rectangle, and
 * pixelRect joins the two by working through the parents up to the nearest canvas. The tests cover
 * the canvas, one rect against a fixed parent, and chains of objects in a World.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Canvas.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace engine {
namespace {

// Compares within float tolerance, since a scale such as 360 / 1080 has no exact binary value.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

struct CanvasCase {
    int width, height;
    float scale;
    Rect rect;
};

TEST(Canvas, FitsTheReferenceUniformlyAndCentresIt) {
    // The scale is the smaller of width / 1080 and height / 1920, and the space left over is split
    // into two equal bars. At 1080 x 1080 that is min(1, 0.5625), so the canvas is 1080 * 0.5625 =
    // 607.5 wide and starts at (1080 - 607.5) / 2 = 236.25. An empty window must give scale 0 and
    // an empty rect.
    const CanvasCase cases[] = {
        {1080, 1920, 1, {0, 0, 1080, 1920}},
        {540, 960, 0.5f, {0, 0, 540, 960}},
        {1080, 1080, 0.5625f, {236.25f, 0, 607.5f, 1080}},  // too wide: bars left and right
        {540, 1920, 0.5f, {0, 480, 540, 960}},              // too tall: bars top and bottom
        {0, 0, 0, {0, 0, 0, 0}},
    };
    Canvas canvas;
    for (const CanvasCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_FLOAT_EQ(canvas.scaleFor(c.width, c.height), c.scale);
        expectRect(canvas.pixelRect(c.width, c.height), c.rect);
    }
}

// A screen-filling canvas keeps the fitting scale and spans the window: a corner element sits
// in the window's corner and a stretched one covers all of it, at any aspect ratio.
TEST(Canvas, FillingTheScreenAnchorsToTheWindowsEdges) {
    // units is the window measured in canvas units; the two rects are in pixels.
    struct Case {
        int width, height;
        Vec2 units;
        Rect corner, stretched;
    };
    // At 1280 x 720 the scale is 0.375, so the window is 1280 / 0.375 units wide and 1920 high.
    // The corner element ends 10 units from the right and is 100 wide, so it starts 110 units from
    // that edge; vertically it is 30 + 50 = 80 units below the top.
    const Case cases[] = {
        {540, 960, {1080, 1920}, {485, 920, 50, 25}, {0, 0, 540, 960}},
        {1280,
         720,
         {1280 / 0.375f, 1920},
         {1280 - 110 * 0.375f, 720 - 80 * 0.375f, 100 * 0.375f, 50 * 0.375f},
         {0, 0, 1280, 720}},
        {360,
         640,
         {1080, 1920},
         {360 - 110 / 3.0f, 640 - 80 / 3.0f, 100 / 3.0f, 50 / 3.0f},
         {0, 0, 360, 640}},
        {540, 1920, {1080, 3840}, {485, 1880, 50, 25}, {0, 0, 540, 1920}},
    };
    World world;
    Object& canvasObject =
        world.create("canvas", [](Object& o) { o.add<Canvas>().fillScreen = true; });
    Object& corner = world.create("corner", [](Object& o) {
        auto& r = o.add<UiRect>();
        r.anchorMin = r.anchorMax = r.pivot = {1, 1};
        r.offset = {-10, -30};
        r.size = {100, 50};
    });
    corner.transform().setParent(&canvasObject);
    Object& cover = world.create("cover", [](Object& o) {
        auto& r = o.add<UiRect>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.size = {0, 0};
    });
    cover.transform().setParent(&canvasObject);
    const Canvas& canvas = *canvasObject.get<Canvas>();
    // The same objects are laid out for each size in turn, so a rectangle kept from an earlier
    // window size would fail here.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Vec2 units = canvas.unitSize(c.width, c.height);
        EXPECT_FLOAT_EQ(units.x, c.units.x);
        EXPECT_FLOAT_EQ(units.y, c.units.y);
        expectRect(canvas.pixelRect(c.width, c.height), {0, 0, float(c.width), float(c.height)});
        expectRect(corner.get<UiRect>()->pixelRect(c.width, c.height), c.corner);
        expectRect(cover.get<UiRect>()->pixelRect(c.width, c.height), c.stretched);
    }
}

struct ResolveCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, offset, size;
    Rect expected;
};

TEST(UiRect, ResolvesAnchorsPivotOffsetAndSize) {
    // The parent lies away from the origin, so leaving out its position shows up in each case.
    const Rect parent{100, 200, 1000, 2000};
    // The size is added to the span between the anchors, and the offset moves the pivot point. The
    // bottom bar is 1000 + 0 wide and 0 + 150 high, with its lower edge at 200 + 30 = 230. The
    // inset one is 1000 - 40 = 960 wide and starts 20 further in, at 120.
    const ResolveCase cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {100, 100}, {550, 1150, 100, 100}},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 50}, {890, 2130, 200, 50}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {}, {0, 0}, {100, 200, 1000, 2000}},
        {"stretched inset", {0, 0}, {1, 1}, {.5f, .5f}, {}, {-40, -40}, {120, 220, 960, 1960}},
        {"bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {0, 150}, {100, 230, 1000, 150}},
        {"pivot low left", {.5f, .5f}, {.5f, .5f}, {0, 0}, {5, 5}, {10, 10}, {605, 1205, 10, 10}},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiRect rect;
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.offset = c.offset;
        rect.size = c.size;
        expectRect(rect.resolve(parent), c.expected);
    }
}

class PixelRectTest : public ::testing::Test {
protected:
    // canvas -> panel (inset 40 all round) -> holder without a rect -> leaf at the panel's
    // bottom-left corner, moved by (10, 20).
    void SetUp() override {
        Object& canvas = world.create("canvas", [](Object& o) { o.add<Canvas>(); });
        Object& panel = world.create("panel", [](Object& o) {
            auto& r = o.add<UiRect>();
            r.anchorMin = {0, 0};
            r.anchorMax = {1, 1};
            r.size = {-80, -80};
        });
        panel.transform().setParent(&canvas);
        // With no UiRect here, the leaf has to lay out against the panel, the next rect up.
        Object& holder = world.create("holder");
        holder.transform().setParent(&panel);
        Object& leafObject = world.create("leaf", [](Object& o) {
            auto& r = o.add<UiRect>();
            r.anchorMin = r.anchorMax = r.pivot = {0, 0};
            r.offset = {10, 20};
            r.size = {100, 50};
        });
        leafObject.transform().setParent(&holder);
        leaf = leafObject.get<UiRect>();
    }

    World world;
    UiRect* leaf = nullptr;
};

TEST_F(PixelRectTest, LaysOutThroughEveryParentRectUpToTheCanvas) {
    // The panel is {40, 40, 1000, 1840}, so the leaf starts at 40 + 10 = 50 and 40 + 20 = 60.
    expectRect(leaf->pixelRect(1080, 1920), {50, 60, 100, 50});
    expectRect(leaf->pixelRect(540, 960), {25, 30, 50, 25});
    // The 236.25 pixel bar is added after scaling; only the 50 units are multiplied by 0.5625.
    expectRect(leaf->pixelRect(1080, 1080),
               {236.25f + 50 * 0.5625f, 60 * 0.5625f, 100 * 0.5625f, 50 * 0.5625f});
    EXPECT_FLOAT_EQ(leaf->pixelScale(540, 960), 0.5f);
}

TEST_F(PixelRectTest, ARectWithoutACanvasAboveIsEmpty) {
    Object& loose = world.create("loose", [](Object& o) { o.add<UiRect>(); });
    expectRect(loose.get<UiRect>()->pixelRect(1080, 1920), {0, 0, 0, 0});
    EXPECT_EQ(loose.get<UiRect>()->pixelScale(1080, 1920), 0);
}

TEST_F(PixelRectTest, ARectOnTheCanvasObjectIsTheCanvas) {
    Object& both = world.create("both", [](Object& o) {
        o.add<Canvas>();
        // The 10 x 10 size must have no effect, because the canvas area replaces it.
        o.add<UiRect>().size = {10, 10};
    });
    expectRect(both.get<UiRect>()->pixelRect(540, 1920), {0, 480, 540, 960});
}

TEST_F(PixelRectTest, TheNearestCanvasWins) {
    Object& inner = world.create("inner", [](Object& o) {
        o.add<Canvas>().referenceSize = {540, 960};
    });
    inner.transform().setParent(&leaf->object());
    // Measured by the outer canvas, whose scale is 1 here, this would be 100 pixels wide instead
    // of 200.
    Object& deep = world.create("deep", [](Object& o) { o.add<UiRect>().size = {100, 100}; });
    deep.transform().setParent(&inner);
    // The inner canvas fills a 1080 x 1920 screen at scale 2; its child sits at its centre.
    expectRect(deep.get<UiRect>()->pixelRect(1080, 1920), {440, 860, 200, 200});
}

}  // namespace
}  // namespace engine
