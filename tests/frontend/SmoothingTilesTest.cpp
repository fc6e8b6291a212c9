// The tiles of a frame's smoothing that are worked out from the view, and those copied from the
// smoothed backdrop: checked pixel by pixel against what each pixel depends on.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "SmoothingTiles.h"

namespace {

using sdlfront::PixelBox;
using sdlfront::SmoothingTiles;

constexpr int kReach = 6;

bool inside(const PixelBox& b, int x, int y) {
    return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
}

bool inAny(const std::vector<PixelBox>& boxes, int x, int y) {
    for (const PixelBox& b : boxes)
        if (inside(b, x, y)) return true;
    return false;
}

// What a pixel of the kept copy holds, followed pixel by pixel: whether it is the smoothed
// backdrop's.
struct Model {
    int width, height;
    std::vector<bool> current;
    Model(int w, int h) : width(w), height(h), current(size_t(w * h), false) {}
    void set(const PixelBox& box, bool value) {
        const PixelBox b = box.clipped(width, height);
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) current[size_t(y * width + x)] = value;
    }
    bool at(int x, int y) const { return current[size_t(y * width + x)]; }
};

PixelBox randomBox(std::mt19937& random, int w, int h, int largest) {
    const int x = int(random() % unsigned(w)) - 8, y = int(random() % unsigned(h)) - 8;
    return {x, y, x + 1 + int(random() % unsigned(largest)),
            y + 1 + int(random() % unsigned(largest))};
}

// Each frame: a pixel of the box is worked out unless the kept copy holds it, nothing drawn over
// the backdrop is within reach of it and the rest is copied from the kept copy, or unless the UI
// covers it; every pixel the UI leaves seen is copied; boxes never overlap; only covered pixels
// are hidden; the copy takes only pixels the frame worked out from the backdrop alone, none of
// them hidden.
TEST(SmoothingTiles, WorkEveryPixelTheKeptCopyCannotGive) {
    struct Size {
        int width, height;
    } sizes[] = {{540, 960}, {203, 117}, {16, 16}, {7, 40}};
    for (const Size& size : sizes) {
        const int w = size.width, h = size.height;
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        std::mt19937 random(11);
        SmoothingTiles tiles;
        tiles.reset(w, h, kReach);
        Model model(w, h);
        for (int frame = 0; frame < 40; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            if (frame % 7 == 3) {
                const PixelBox changed = randomBox(random, w, h, 80);
                tiles.backdropChanged(changed);
                model.set(changed.grown(kReach), false);
            }
            if (frame == 25) {
                tiles.reset(w, h, kReach);
                model.set(PixelBox::whole(w, h), false);
            }
            std::vector<PixelBox> over, covered;
            for (int i = int(random() % 5); i > 0; --i) over.push_back(randomBox(random, w, h, 60));
            for (int i = int(random() % 3); i > 0; --i)
                covered.push_back(randomBox(random, w, h, 120));
            const PixelBox box =
                frame % 3 == 0 ? PixelBox::whole(w, h) : randomBox(random, w, h, 300).clipped(w, h);
            const SmoothingTiles::Plan plan = tiles.plan(box, over, covered);
            const std::vector<PixelBox>& work = plan.work;
            for (const std::vector<PixelBox>* boxes : {&plan.work, &plan.shown})
                for (size_t i = 0; i < boxes->size(); ++i) {
                    const PixelBox& b = (*boxes)[i];
                    EXPECT_EQ(b.overlap(box), b);
                    for (size_t j = i + 1; j < boxes->size(); ++j)
                        EXPECT_TRUE(b.overlap((*boxes)[j]).empty());
                }
            for (int y = box.y0; y < box.y1; ++y)
                for (int x = box.x0; x < box.x1; ++x) {
                    bool live = false;
                    for (const PixelBox& o : over) live = live || inside(o.grown(kReach), x, y);
                    const bool seen = !inAny(covered, x, y);
                    if (seen) {
                        ASSERT_TRUE(inAny(plan.shown, x, y)) << "not copied: " << x << "," << y;
                    }
                    if (inAny(work, x, y)) {
                        ASSERT_TRUE(inAny(plan.shown, x, y));
                    } else if (live || !model.at(x, y) || !plan.copiesKept) {
                        ASSERT_FALSE(seen) << "not smoothed: " << x << "," << y;
                    }
                    if (inAny(plan.hidden, x, y)) {
                        ASSERT_FALSE(seen) << "hidden but seen: " << x << "," << y;
                    }
                }
            const std::vector<PixelBox> current = tiles.current(box);
            for (const PixelBox& c : current) {
                for (const PixelBox& o : over) EXPECT_TRUE(c.overlap(o.grown(kReach)).empty());
                for (const PixelBox& unseen : plan.hidden) EXPECT_TRUE(c.overlap(unseen).empty());
                for (int y = c.y0; y < c.y1; ++y)
                    for (int x = c.x0; x < c.x1; ++x)
                        ASSERT_TRUE(inAny(work, x, y)) << "not smoothed: " << x << "," << y;
                model.set(c, true);
            }
        }
    }
}

// A frame away from everything drawn over a backdrop that holds still works nothing out; a
// draw over it works out its own neighbourhood only.
TEST(SmoothingTiles, AHeldBackdropLeavesOnlyTheDrawsNeighbourhoods) {
    SmoothingTiles tiles;
    tiles.reset(540, 960, kReach);
    const PixelBox all = PixelBox::whole(540, 960);
    EXPECT_EQ(tiles.plan(all, {}, {}).work, std::vector<PixelBox>{all});
    EXPECT_FALSE(tiles.plan(all, {}, {}).copiesKept);
    EXPECT_EQ(tiles.current(all), std::vector<PixelBox>{all});
    EXPECT_TRUE(tiles.plan(all, {}, {}).work.empty());
    EXPECT_TRUE(tiles.plan(all, {}, {}).copiesKept);
    const PixelBox mover{100, 200, 130, 260};
    const std::vector<PixelBox> near = {{80, 192, 144, 272}};  // grown by the reach, on tiles
    EXPECT_EQ(tiles.plan(all, std::vector<PixelBox>{mover}, {}).work, near);
    // Under a panel: neither copied nor smoothed where it covers whole tiles; its pixels in the
    // mover's tiles need not be smoothed.
    const std::vector<PixelBox> movers = {mover}, panel = {{0, 230, 540, 960}};
    const SmoothingTiles::Plan& under = tiles.plan(all, movers, panel);
    EXPECT_EQ(under.work, (std::vector<PixelBox>{{80, 192, 144, 240}}));
    EXPECT_EQ(under.shown, (std::vector<PixelBox>{{0, 0, 540, 240}}));
    EXPECT_EQ(under.hidden, (std::vector<PixelBox>{{80, 230, 144, 240}}));
    tiles.backdropChanged({300, 300, 301, 301});
    EXPECT_EQ(tiles.plan(all, {}, {}).work, (std::vector<PixelBox>{{288, 288, 320, 320}}));
    // Draws over most of it: all of it is worked out, but what is covered.
    const std::vector<PixelBox> most = {{0, 0, 540, 600}}, top = {{0, 800, 540, 960}};
    EXPECT_EQ(tiles.plan(all, most, top).work, (std::vector<PixelBox>{{0, 0, 540, 800}}));
    EXPECT_FALSE(tiles.plan(all, most, top).copiesKept);
}

}  // namespace
