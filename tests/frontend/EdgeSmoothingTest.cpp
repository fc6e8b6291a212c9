// FXAA shaded only where it can change a pixel: the tiles found from the frame read back must
// hold every pixel the smoothing changes, and the frame must come out as a pass over every
// pixel makes it, to the byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "EdgeTiles.h"
#include "FrameTarget.h"
#include "sdltest/TestApp.h"

namespace {

using sdlfront::EdgeTiles;
using sdlfront::PixelBox;

// RGBA rows from the bottom, as GL reads them.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    Picture(int w, int h, std::uint8_t grey) : width(w), height(h), rgba(size_t(w * h) * 4, grey) {
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    std::uint8_t* at(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        std::uint8_t* p = at(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
    float luma(int x, int y) {
        const std::uint8_t* p = at(x, y);
        return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255;
    }
    // What FXAA does with the pixel: left as it is when its diagonal neighbours are calm and
    // it is opaque (the smoothing writes alpha 1); off-screen neighbours are unknown.
    bool smoothingChanges(int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return true;
        if (at(x, y)[3] != 255) return true;
        float l[5] = {luma(x, y), luma(x - 1, y + 1), luma(x + 1, y + 1), luma(x - 1, y - 1),
                      luma(x + 1, y - 1)};
        float lo = *std::min_element(l, l + 5), hi = *std::max_element(l, l + 5);
        return !(hi - lo < std::max(0.04f, hi * 0.12f));
    }
    // The box's pixels and their ring, as FrameTarget reads them back.
    std::vector<std::uint8_t> read(const PixelBox& box) {
        PixelBox r = EdgeTiles::readBox(box, width, height);
        std::vector<std::uint8_t> out;
        for (int y = r.y0; y < r.y1; ++y)
            out.insert(out.end(), at(r.x0, y), at(r.x1 - 1, y) + 4);
        return out;
    }
};

bool inside(const PixelBox& b, int x, int y) {
    return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
}

long interiorArea(const std::vector<PixelBox>& boxes, int width, int height) {
    long area = 0;
    for (const PixelBox& b : boxes)
        area += PixelBox{std::max(b.x0, 1), std::max(b.y0, 1), std::min(b.x1, width - 1),
                         std::min(b.y1, height - 1)}
                    .area();
    return area;
}

// Grey columns of two shades, one after the other.
std::function<void(Picture&)> stripes(std::uint8_t a, std::uint8_t b) {
    return [=](Picture& p) {
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                std::uint8_t v = x % 2 ? a : b;
                p.set(x, y, v, v, v);
            }
    };
}

struct PictureCase {
    std::string name;
    std::function<void(Picture&)> paint;
    bool calmInside;  // nothing to smooth away from the screen's outer pixels
};

class EdgeTilesFind : public ::testing::TestWithParam<PictureCase> {};

TEST_P(EdgeTilesFind, HoldEveryPixelTheSmoothingChanges) {
    const PixelBox boxes[] = {{0, 0, 120, 90}, {5, 7, 77, 61}, {16, 16, 32, 32}};
    for (const PixelBox& box : boxes) {
        SCOPED_TRACE("box " + std::to_string(box.x0) + "," + std::to_string(box.y0));
        Picture picture(120, 90, 90);
        GetParam().paint(picture);
        std::vector<std::uint8_t> pixels = picture.read(box);
        EdgeTiles tiles;
        for (bool redFirst : {true, false}) {
            if (!redFirst)  // the same picture, laid out BGRA
                for (size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
            const std::vector<PixelBox>& found =
                tiles.find(pixels.data(), box, picture.width, picture.height, redFirst);
            for (const PixelBox& b : found) {
                EXPECT_FALSE(b.empty());
                EXPECT_TRUE(b.x0 >= box.x0 && b.y0 >= box.y0 && b.x1 <= box.x1 && b.y1 <= box.y1);
            }
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x) {
                    if (!picture.smoothingChanges(x, y)) continue;
                    ASSERT_TRUE(std::any_of(found.begin(), found.end(),
                                            [&](const PixelBox& b) { return inside(b, x, y); }))
                        << "pixel " << x << "," << y << " is left out";
                }
            if (GetParam().calmInside) {
                EXPECT_EQ(interiorArea(found, picture.width, picture.height), 0);
            }
        }
    }
}

// Pixels no one sees smoothed (under the opaque UI) are left out where they span a band's rows;
// every other pixel the smoothing changes is still held.
TEST_P(EdgeTilesFind, LeaveOutHiddenPixels) {
    Picture picture(120, 90, 90);
    GetParam().paint(picture);
    const PixelBox box = PixelBox::whole(120, 90), hidden = {40, 24, 84, 56};
    std::vector<std::uint8_t> pixels = picture.read(box);
    EdgeTiles tiles;
    const PixelBox hiddenBoxes[] = {hidden};
    const std::vector<PixelBox>& found =
        tiles.find(pixels.data(), box, picture.width, picture.height, true, hiddenBoxes);
    long shownHidden = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const bool held = std::any_of(found.begin(), found.end(),
                                          [&](const PixelBox& b) { return inside(b, x, y); });
            if (inside(hidden, x, y)) {
                shownHidden += held;
            } else if (picture.smoothingChanges(x, y)) {
                ASSERT_TRUE(held) << "pixel " << x << "," << y << " is left out";
            }
        }
    // Boxes joined around it may still take a few.
    EXPECT_LE(shownHidden, hidden.area() / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, EdgeTilesFind,
    ::testing::Values(
        PictureCase{"flat", [](Picture&) {}, true},
        // Luma 0.35 to 0.38 over the picture: below the least contrast everywhere.
        PictureCase{"gentleGradient",
                    [](Picture& p) {
                        for (int y = 0; y < p.height; ++y)
                            for (int x = 0; x < p.width; ++x) {
                                auto v = std::uint8_t(90 + (x + y) / 28);
                                p.set(x, y, v, v, v);
                            }
                    },
                    true},
        // A spread of 0.05 is calm on bright pixels (12% of the luma), not on dark ones.
        PictureCase{"brightSteps", stripes(230, 243), true},
        PictureCase{"darkSteps", stripes(20, 33), false},
        // 0.102 is under 12% of the brighter shade (0.106), though over 12% of the darker.
        PictureCase{"stepsUnderTheBrighterShadesContrast", stripes(200, 226), true},
        // Colours far apart of one luma: FXAA sees no contrast.
        PictureCase{"coloursOfOneLuma",
                    [](Picture& p) {
                        for (int y = 0; y < p.height; ++y)
                            for (int x = 0; x < p.width; x += 2) {
                                p.set(x, y, 200, 60, 80);      // luma 0.408
                                p.set(x + 1, y, 40, 140, 90);  // luma 0.409
                            }
                    },
                    true},
        // A dot on a tile's last column is the neighbour of the next tile's first.
        PictureCase{"dotOnATileEdge", [](Picture& p) { p.set(15, 40, 255, 255, 255); }, false},
        PictureCase{"dotOnATileCorner", [](Picture& p) { p.set(31, 47, 0, 0, 0); }, false},
        PictureCase{"translucentPixel", [](Picture& p) { p.set(60, 30, 90, 90, 90, 200); },
                    false},
        PictureCase{"blueOnlyEdge",
                    [](Picture& p) {
                        for (int y = 0; y < p.height; ++y)
                            for (int x = 70; x < p.width; ++x) p.set(x, y, 90, 90, 255);
                    },
                    false},
        PictureCase{"noise",
                    [](Picture& p) {
                        std::mt19937 random(7);
                        for (int i = 0; i < 60; ++i) {
                            int x = int(random() % 120), y = int(random() % 90);
                            auto v = std::uint8_t(random() % 256);
                            p.set(x, y, v, std::uint8_t(255 - v), v);
                        }
                    },
                    false}),
    [](const auto& shown) { return shown.param.name; });

// Thin lines are smoothed in boxes about as narrow as the pixels they make FXAA change, not in
// whole tiles around them, and a straight one in one box.
TEST(EdgeTilesFind, HugThinLines) {
    auto upright = [](Picture& p, int x, int from) {
        for (int y = from; y < p.height; ++y) p.set(x, y, 255, 255, 255);
    };
    struct Lines {
        const char* name;
        std::function<void(Picture&)> paint;
        size_t boxes;  // inside the screen's outer pixels
    };
    const Lines cases[] = {
        {"upright", [&](Picture& p) { upright(p, 50, 0); }, 1},
        {"level",
         [](Picture& p) {
             for (int x = 0; x < p.width; ++x) p.set(x, 41, 255, 255, 255);
         },
         1},
        // The line on the left starts rows later than the one on the right.
        {"twoUpright", [&](Picture& p) { upright(p, 90, 0), upright(p, 20, 30); }, 2}};
    for (const Lines& lines : cases) {
        SCOPED_TRACE(lines.name);
        Picture picture(120, 96, 90);  // whole bands of rows
        lines.paint(picture);
        const PixelBox box = PixelBox::whole(picture.width, picture.height);
        long changing = 0;
        for (int y = 1; y < picture.height - 1; ++y)
            for (int x = 1; x < picture.width - 1; ++x) changing += picture.smoothingChanges(x, y);
        std::vector<std::uint8_t> pixels = picture.read(box);
        EdgeTiles tiles;
        const std::vector<PixelBox>& found =
            tiles.find(pixels.data(), box, picture.width, picture.height, true);
        EXPECT_LE(interiorArea(found, picture.width, picture.height), 3 * changing);
        const auto inner = std::count_if(found.begin(), found.end(), [&](const PixelBox& b) {
            return interiorArea({b}, picture.width, picture.height) > 0;
        });
        EXPECT_EQ(size_t(inner), lines.boxes);
    }
}

// The whole path on the renderer: a view with hard edges, soft steps, steps about FXAA's least
// contrast, single pixels and a translucent patch, smoothed through the tiles and by one pass
// over every pixel, whole and in a part of the frame. Both are taller than the band of rows
// read back at a time (128) and cross a band's edge.
TEST(EdgeSmoothing, MakesTheFrameAPassOverEveryPixelMakes) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    const int w = 300, h = 200;
    sdlfront::FrameTarget target;
    std::string error;
    ASSERT_TRUE(target.init(error)) << error;
    ASSERT_TRUE(target.prepare(w, h, sdlfront::Antialiasing::Fxaa));
    auto paintView = [&](const PixelBox& box) {
        target.begin(box);
        glEnable(GL_SCISSOR_TEST);
        std::mt19937 random(3);
        for (int i = 0; i < 120; ++i) {
            int x = int(random() % w), y = int(random() % h);
            int size = i % 3 == 0 ? 1 : int(random() % 40) + 1;
            float v = float(random() % 256) / 255;
            glScissor(x, y, size, std::max(1, size / 2));
            glClearColor(v, 1 - v * 0.5f, v * v, i % 17 == 0 ? 0.6f : 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // Patches of columns in two colours, their luma apart by about the least contrast
        // (0.035 to 0.043), by about 12% of the brighter (0.102, 0.114), and not at all.
        const std::uint8_t patches[][2][3] = {
            {{60, 60, 60}, {69, 69, 69}},       {{60, 60, 60}, {70, 70, 70}},
            {{60, 60, 60}, {71, 71, 71}},       {{200, 200, 200}, {226, 226, 226}},
            {{200, 200, 200}, {229, 229, 229}}, {{200, 60, 80}, {40, 140, 90}}};
        for (int i = 0; i < 6; ++i)
            for (int x = 0; x < 20; ++x) {
                const std::uint8_t* c = patches[i][x % 2];
                glScissor(45 + i * 20 + x, 100, 1, 28);
                glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        glClearColor(0, 0, 0, 1);
        glDisable(GL_SCISSOR_TEST);
    };
    const PixelBox parts[] = {PixelBox::whole(w, h), {37, 21, 190, 133}};
    for (const PixelBox& part : parts) {
        SCOPED_TRACE("part " + std::to_string(part.x0));
        std::vector<std::uint8_t> frames[2];
        for (int onlyEdges = 0; onlyEdges < 2; ++onlyEdges) {
            target.setSmoothOnlyEdges(onlyEdges == 1);
            paintView(PixelBox::whole(w, h));
            target.resolve(PixelBox::whole(w, h), PixelBox::whole(w, h));
            target.endFrame();
            paintView(part);
            target.resolve(part, part);
            target.endFrame();
            frames[onlyEdges] = target.read();
        }
        ASSERT_EQ(frames[0].size(), frames[1].size());
        size_t differing = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) differing += frames[0][i] != frames[1][i];
        EXPECT_EQ(differing, 0u);
    }
}

}  // namespace
