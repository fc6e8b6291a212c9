// The UI drawn by programs with only the features each quad needs, a textured quad cut to the
// pixels that can sample a visible texel: the box holds every such pixel, and the frame comes
// out as drawing each quad over all its pixels by the program with every feature makes it, to
// the byte. Text and sprites shown texel for texel on whole pixels are read unfiltered, and
// the frame comes out as the filtered read makes it, to the byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FrameTarget.h"
#include "TextCache.h"
#include "TextureReach.h"
#include "UiRenderer.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "game/assets/Sprites.h"
#include "sdltest/TestApp.h"

namespace {

using sdlfront::PixelBox;

bool inside(const PixelBox& b, int x, int y) {
    return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
}

// Rounded rectangles (x, y, width, height, radius) in a 320 x 240 frame.
struct RoundedCase {
    float x, y, width, height, radius;
};

const RoundedCase kRounded[] = {
    {45, 208, 180, 64, 18},  // a menu button
    {136.25f, 119, 88.75f, 48, 18},
    {5.15f, 11.9f, 55.1f, 34.1f, 21.3f},  // radius over half the height
    {12.5f, 42.8f, 245, 136, 24},
    {1.75f, 1.7f, 20, 4.8f, 3},  // thin
    {3.5f, 3.6f, 2.5f, 4, 2.5f},  // small
    {0.25f, 0.2f, 15, 24, 1.5f},
    {1, 0.8f, 15, 24, 0.4f},
};

// A texture of 0 alpha but for the box `visible` (y from the top).
struct ReachCase {
    float x, y, width, height;
    bool flipX;
    int texWidth, texHeight;
    PixelBox visible;
};

TEST(TextureReach, HoldsEveryPixelWhoseSampleReadsAVisibleTexel) {
    const ReachCase cases[] = {
        {10, 20, 60, 30, false, 60, 30, {5, 3, 50, 20}},      // text, a texel a pixel
        {10.5f, 20.25f, 60, 30, true, 60, 30, {5, 3, 50, 20}},
        {0, 0, 380, 92.5f, false, 190, 46, {10, 4, 170, 40}},  // a sprite scaled up
        {0, 0, 380, 92.5f, true, 190, 46, {10, 4, 170, 40}},
        {0.5f, 1, 64, 64, false, 8, 8, {2, 2, 6, 6}},          // eight pixels a texel
        {0.5f, 1, 64, 64, true, 8, 8, {2, 2, 6, 6}},
        {3, 7, 40, 20, false, 200, 100, {120, 60, 121, 61}},   // scaled down, one texel
        {3, 7, 40, 20, false, 16, 16, {0, 0, 16, 16}},         // all visible
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.flipX ? " flipped" : ""));
        const PixelBox reach = sdlfront::textureReach(c.x, c.y, c.width, c.height, c.flipX,
                                                      c.texWidth, c.texHeight, c.visible);
        const PixelBox outer = PixelBox::around(c.x, c.y, c.x + c.width, c.y + c.height);
        EXPECT_EQ(reach.overlap(outer), reach);
        for (int y = outer.y0; y < outer.y1; ++y) {
            for (int x = outer.x0; x < outer.x1; ++x) {
                // As the UI program samples: u from the left (mirrored), v from the top.
                const double lx = (x + 0.5 - c.x) / c.width, ly = (y + 0.5 - c.y) / c.height;
                if (lx < 0 || lx > 1 || ly < 0 || ly > 1) continue;
                const double s = (c.flipX ? 1 - lx : lx) * c.texWidth - 0.5;
                const double t = (1 - ly) * c.texHeight - 0.5;
                const int s0 = int(std::floor(s)), t0 = int(std::floor(t));
                const bool reads = s0 + 1 >= c.visible.x0 && s0 < c.visible.x1 &&
                                   t0 + 1 >= c.visible.y0 && t0 < c.visible.y1;
                if (reads) {
                    EXPECT_TRUE(inside(reach, x, y)) << x << ", " << y;
                }
            }
        }
    }
    EXPECT_TRUE(sdlfront::textureReach(0, 0, 10, 10, false, 4, 4, PixelBox{}).empty());
}

TEST(TextureReach, ReadUnfilteredTexelForTexelIsTheVisibleTexelsThemselves) {
    const ReachCase cases[] = {
        {10, 20, 60, 30, false, 60, 30, {5, 3, 50, 20}},
        {10, 20, 60, 30, true, 60, 30, {5, 3, 50, 20}},
        {0, 0, 16, 16, false, 16, 16, {0, 0, 16, 16}},  // all visible
        {301, 41, 7, 9, true, 7, 9, {6, 8, 7, 9}},      // one texel, in a corner
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.flipX ? " flipped" : ""));
        const PixelBox reach = sdlfront::alignedTextureReach(int(c.x), int(c.y), c.flipX,
                                                             c.texWidth, c.texHeight, c.visible);
        for (int y = int(c.y) - 2; y < int(c.y) + c.texHeight + 2; ++y) {
            for (int x = int(c.x) - 2; x < int(c.x) + c.texWidth + 2; ++x) {
                // The texel a pixel's centre falls in: u from the left (mirrored), v from the top.
                const int column = x - int(c.x), row = c.texHeight - 1 - (y - int(c.y));
                const int s = c.flipX ? c.texWidth - 1 - column : column;
                const bool onQuad = column >= 0 && column < c.texWidth && row >= 0 &&
                                    row < c.texHeight;
                EXPECT_EQ(inside(reach, x, y), onQuad && inside(c.visible, s, row))
                    << x << ", " << y;
            }
        }
    }
    EXPECT_TRUE(sdlfront::alignedTextureReach(0, 0, false, 4, 4, PixelBox{}).empty());
}

TEST(VisibleTexels, BoundTheTexelsWithAlpha) {
    const int w = 7, h = 5, pitch = w * 4 + 8;  // rows padded
    std::vector<std::uint8_t> rgba(size_t(pitch * h), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rgba[size_t(y * pitch + x * 4 + 3)] = 0;
    EXPECT_TRUE(sdlfront::visibleTexels(rgba.data(), w, h, pitch).empty());
    rgba[size_t(1 * pitch + 5 * 4 + 3)] = 1;
    rgba[size_t(3 * pitch + 2 * 4 + 3)] = 200;
    EXPECT_EQ(sdlfront::visibleTexels(rgba.data(), w, h, pitch), (PixelBox{2, 1, 6, 4}));
}

// A view of scattered colour boxes over the whole frame, resolved in `box`, which the scissor is
// then left on, as for the UI of a frame.
void paintBusyView(sdlfront::FrameTarget& target, const PixelBox& box) {
    const int w = target.width(), h = target.height();
    target.begin(PixelBox::whole(w, h));
    glEnable(GL_SCISSOR_TEST);
    std::mt19937 random(5);
    for (int i = 0; i < 80 * w * h / (320 * 240); ++i) {
        float v = float(random() % 256) / 255;
        glScissor(int(random() % unsigned(w)), int(random() % unsigned(h)),
                  int(random() % 60) + 1, int(random() % 40) + 1);
        glClearColor(v, 1 - v * 0.5f, v * v, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    target.resolve(box, box);
}

// Quads of every kind over a busy background, drawn by the narrow programs and by the one with
// every feature, in all of the frame and with the caller's scissor on a part of it.
TEST(UiPrograms, DrawTheFrameAsTheProgramWithEveryFeatureDoes) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    const int w = 320, h = 240;
    sdlfront::FrameTarget target;
    sdlfront::UiRenderer ui;
    sdlfront::TextCache text;
    std::string error;
    ASSERT_TRUE(target.init(error)) << error;
    ASSERT_TRUE(ui.init(error)) << error;
    ASSERT_TRUE(text.open(vantor::assets::fontPath(), error)) << error;
    ASSERT_TRUE(target.prepare(w, h, sdlfront::Antialiasing::None));
    auto paintView = [&](const PixelBox& box) { paintBusyView(target, box); };
    auto paintUi = [&] {
        ui.begin(w, h);
        for (const RoundedCase& c : kRounded) {
            ui.quad({c.x, c.y, c.width, c.height}, {0.9f, 0.3f, 0.2f, 1}, c.radius);
            ui.quad({c.x + 7.3f, c.y + 3.6f, c.width * 0.8f, c.height * 0.6f},
                    {0.1f, 0.6f, 0.9f, 0.45f}, c.radius);
        }
        ui.quad({12.4f, 180.2f, 90, 30}, {1, 1, 1, 1});
        ui.quad({30, 150, 200, 20}, {0, 0, 0, 0.3f});
        ui.quad({200, 40, 60, 60}, {0.2f, 0.9f, 0.3f, 1}, 12, 0, false,
                engine::FillMethod::Radial, 0.6f);
        sdlfront::TextStyle style{22, true, true, 0, engine::TextAlign::Left};
        ui.label(text, "Play Endless", style, {20.5f, 60, 200, 40}, {1, 0.9f, 0.4f, 1});
        style.outline = false;
        ui.label(text, "gj_", style, {150, 100, 100, 30}, {0.2f, 0.2f, 0.3f, 0.8f});
        ui.end();
    };
    const PixelBox parts[] = {PixelBox::whole(w, h), {37, 21, 190, 133}};
    for (const PixelBox& part : parts) {
        SCOPED_TRACE("part " + std::to_string(part.x0));
        // The narrow programs; the one with every feature over each whole quad; that one cut
        // as the narrow ones are (a first frame's way).
        enum Way { kNarrow, kWhole, kOneProgram, kWays };
        std::vector<std::uint8_t> frames[kWays];
        for (int way = kNarrow; way < kWays; ++way) {
            ui.drawWhole(way == kWhole);
            ui.useOneProgram(way == kOneProgram);
            paintView(PixelBox::whole(w, h));
            target.endFrame();
            paintView(part);
            paintUi();
            target.endFrame();
            frames[way] = target.read();
        }
        ui.drawWhole(false);
        ui.useOneProgram(false);
        for (int way = kWhole; way < kWays; ++way) {
            SCOPED_TRACE("way " + std::to_string(way));
            ASSERT_EQ(frames[kNarrow].size(), frames[way].size());
            size_t differing = 0;
            for (size_t i = 0; i < frames[kNarrow].size(); ++i)
                differing += frames[kNarrow][i] != frames[way][i];
            EXPECT_EQ(differing, 0u);
        }
        // Nothing is drawn outside the caller's scissor box.
        paintView(PixelBox::whole(w, h));
        target.endFrame();
        const std::vector<std::uint8_t> view = target.read();
        ASSERT_EQ(view.size(), frames[0].size());
        size_t outside = 0, changed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c);
                    const bool differs = view[i] != frames[0][i];
                    outside += differs && !inside(part, x, h - 1 - y);  // rows from the top
                    changed += differs;
                }
        EXPECT_EQ(outside, 0u);
        EXPECT_GT(changed, size_t(w * h / 10));
    }
}

// What a UI element shows: a label (fontSize > 0) or a sprite, placed at (x, y) in pixels
// with its sprite's own size times `scale` (a negative scale mirrors it).
struct Shown {
    const char* what;
    float x, y, scale = 1;
    engine::FillMethod fill = engine::FillMethod::None;
    float fillAmount = 1;
    bool aligned = true;  // texel for texel on whole pixels
};

engine::SpriteRef spriteNamed(const std::string& name) {
    if (name == "heart") return vantor::assets::heartSprite();
    if (name == "arrow") return vantor::assets::arrowSprite();
    if (name == "logo") return vantor::assets::logoSprite();
    if (name == "star") return vantor::assets::starSprite();
    return vantor::assets::tapSprite();
}

// A canvas of the frame's own size (a canvas unit a pixel), its elements anchored at the
// bottom left.
void buildUi(engine::World& world, int w, int h, const std::vector<Shown>& shown) {
    auto& canvas = world.create("canvas", [&](engine::Object& o) {
        o.add<engine::Canvas>().referenceSize = {float(w), float(h)};
    });
    for (const Shown& s : shown) {
        auto& element = world.create(s.what, [&](engine::Object& o) {
            auto& rect = o.add<engine::UiRect>();
            rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
            rect.offset = {s.x, s.y};
            if (std::string(s.what).rfind("text:", 0) == 0) {
                auto& text = o.add<engine::Text>();
                text.text = s.what + 5;
                text.fontSize = 26;
                text.outline = s.scale > 1;
                text.bold = s.x > float(w) / 2;
                text.align = engine::TextAlign::Left;
                rect.size = {float(w) * 0.6f, 40};
                return;
            }
            auto& image = o.add<engine::Image>();
            image.sprite = spriteNamed(s.what);
            image.fillMethod = s.fill;
            image.fillAmount = s.fillAmount;
            rect.size = {float(image.sprite->width) * s.scale,
                         float(image.sprite->height) * std::fabs(s.scale)};
        });
        element.transform().setParent(&canvas, false);
    }
}

// Each frame size with its elements; every frame drawn in all of it and with the scissor on a
// part of it.
struct UnfilteredCase {
    int width, height;
    std::vector<Shown> shown;
};

TEST(UnfilteredTexels, DrawTheFrameAsTheFilteredReadDoes) {
    const std::vector<UnfilteredCase> cases = {
        {540, 960,
         {{"text:Score 1250", 20, 900},
          {"text:Play Endless", 175.4f, 630.6f, 2},  // outlined; its label lands on whole pixels
          {"text:gj_ Best 98,765", 301, 41},
          {"heart", 20, 830},
          {"heart", 59.5f, 830, 1, {}, 1, false},  // between pixels
          {"arrow", 400, 700, -1},                  // mirrored
          {"logo", 3, 500},
          {"logo", 80, 838.75f, 1.5f, {}, 1, false},  // scaled up
          {"star", 300, 300, 1, engine::FillMethod::Radial, 0.6f},
          {"star", 200, 300, 1, engine::FillMethod::Horizontal, 0.35f},
          {"tap", 470, 1}}},
        {1280, 720,
         {{"text:Level 12", 1101, 680},
          {"heart", 1240, 10},
          {"arrow", 640, 360},
          {"logo", 17, 11, 0.5f, {}, 1, false}}},  // scaled down
        {333, 517, {{"text:Odd sizes", 7, 480}, {"star", 151, 203}, {"arrow", 300, 100, -1}}},
    };
    for (const UnfilteredCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        sdlfront::TestApp app;
        ASSERT_TRUE(app.ok()) << app.error();
        sdlfront::FrameTarget target;
        sdlfront::UiRenderer ui;
        sdlfront::TextCache text;
        std::string error;
        ASSERT_TRUE(target.init(error)) << error;
        ASSERT_TRUE(ui.init(error)) << error;
        ASSERT_TRUE(text.open(vantor::assets::fontPath(), error)) << error;
        ASSERT_TRUE(target.prepare(c.width, c.height, sdlfront::Antialiasing::None));
        buildUi(app.world(), c.width, c.height, c.shown);
        size_t aligned = 0;
        for (const Shown& s : c.shown) aligned += s.aligned;
        const PixelBox parts[] = {PixelBox::whole(c.width, c.height),
                                  {c.width / 7, c.height / 9, c.width * 5 / 6, c.height * 3 / 4}};
        for (const PixelBox& part : parts) {
            SCOPED_TRACE("part " + std::to_string(part.x0));
            // Filtered, unfiltered, and as the first frame draws with its one program (filtered,
            // cut as unfiltered).
            std::vector<std::uint8_t> frames[3];
            for (int way = 0; way < 3; ++way) {
                ui.readAlignedTexelsUnfiltered(way > 0);
                paintBusyView(target, PixelBox::whole(c.width, c.height));
                target.endFrame();
                paintBusyView(target, part);
                ui.collect(app.world(), text, c.width, c.height, 0);
                ui.useOneProgram(way == 2);
                ui.submit();
                target.endFrame();
                frames[way] = target.read();
                if (part == parts[0]) {
                    EXPECT_EQ(ui.drawCalls(), c.shown.size());
                    EXPECT_EQ(ui.unfilteredDraws(), way == 1 ? aligned : 0);
                }
            }
            for (int way = 1; way < 3; ++way) {
                SCOPED_TRACE("way " + std::to_string(way));
                ASSERT_EQ(frames[0].size(), frames[way].size());
                size_t differing = 0;
                for (size_t i = 0; i < frames[0].size(); ++i)
                    differing += frames[0][i] != frames[way][i];
                EXPECT_EQ(differing, 0u);
            }
        }
    }
}

}  // namespace
