#include "SmoothingTiles.h"

#include <algorithm>

namespace sdlfront {

void SmoothingTiles::reset(int width, int height, int reach) {
    width_ = width;
    height_ = height;
    reach_ = reach;
    columns_ = (width + kTile - 1) / kTile;
    rows_ = (height + kTile - 1) / kTile;
    stale_.assign(size_t(columns_) * size_t(rows_), 1);
    frame_.assign(stale_.size(), 0);
}

// The tiles overlapping `box` (inside: only those wholly in it) get `bit` for this frame, or
// with no bit become stale.
void SmoothingTiles::mark(const PixelBox& box, std::uint8_t bit, bool inside) {
    const PixelBox b = box.clipped(width_, height_);
    if (b.empty()) return;
    int tx0 = b.x0 / kTile, ty0 = b.y0 / kTile;
    int tx1 = (b.x1 + kTile - 1) / kTile, ty1 = (b.y1 + kTile - 1) / kTile;
    if (inside) {
        // A tile on the screen's right or top edge ends there.
        tx0 = (b.x0 + kTile - 1) / kTile;
        ty0 = (b.y0 + kTile - 1) / kTile;
        tx1 = b.x1 == width_ ? columns_ : b.x1 / kTile;
        ty1 = b.y1 == height_ ? rows_ : b.y1 / kTile;
    }
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            const size_t i = at(tx, ty);
            if (bit != 0)
                frame_[i] |= bit;
            else
                stale_[i] = 1;
        }
    }
}

void SmoothingTiles::backdropChanged(const PixelBox& box) {
    mark(box.grown(reach_), 0, false);
}

template <typename Take>
void SmoothingTiles::gather(const PixelBox& area, Take take, std::vector<PixelBox>& boxes) {
    boxes.clear();
    const PixelBox box = area.clipped(width_, height_);
    if (box.empty()) return;
    const int tx0 = box.x0 / kTile, tx1 = (box.x1 + kTile - 1) / kTile;
    const int ty0 = box.y0 / kTile, ty1 = (box.y1 + kTile - 1) / kTile;
    size_t above = 0;  // the boxes of the row below start here
    for (int ty = ty0; ty < ty1; ++ty) {
        const size_t row = boxes.size();
        size_t next = above;
        // Each tile is asked once.
        for (int tx = tx0; tx < tx1; ++tx) {
            if (!take(tx, ty)) continue;
            int end = tx + 1;
            while (end < tx1 && take(end, ty)) ++end;
            const PixelBox run{std::max(tx * kTile, box.x0), std::max(ty * kTile, box.y0),
                               std::min(end * kTile, box.x1), std::min((ty + 1) * kTile, box.y1)};
            tx = end;
            // The same run in the row below grows up into this one.
            while (next < row && boxes[next].x0 < run.x0) ++next;
            if (next < row && boxes[next].x0 == run.x0 && boxes[next].x1 == run.x1 &&
                boxes[next].y1 == run.y0) {
                boxes[next++].y1 = run.y1;
                continue;
            }
            boxes.push_back(run);
        }
        // Boxes that grew stay open with those this row started, in order of x; the rest are
        // done.
        const int top = std::min((ty + 1) * kTile, box.y1);
        std::stable_partition(boxes.begin() + long(above), boxes.end(),
                              [top](const PixelBox& b) { return b.y1 != top; });
        while (above < boxes.size() && boxes[above].y1 != top) ++above;
        std::sort(boxes.begin() + long(above), boxes.end(),
                  [](const PixelBox& a, const PixelBox& b) { return a.x0 < b.x0; });
    }
}

const SmoothingTiles::Plan& SmoothingTiles::plan(const PixelBox& box,
                                                 std::span<const PixelBox> over,
                                                 std::span<const PixelBox> covered) {
    std::fill(frame_.begin(), frame_.end(), std::uint8_t(0));
    for (const PixelBox& o : over) mark(o.grown(reach_), kLive, false);
    for (const PixelBox& c : covered) mark(c, kCovered, true);
    auto bits = [&](int tx, int ty) { return frame_[at(tx, ty)]; };
    long worked = 0, all = 0;
    gather(
        box,
        [&](int tx, int ty) {
            ++all;
            const bool work =
                !(bits(tx, ty) & kCovered) &&
                (stale_[at(tx, ty)] || (bits(tx, ty) & kLive));
            worked += work;
            return work;
        },
        plan_.work);
    gather(
        box, [&](int tx, int ty) { return !(bits(tx, ty) & kCovered); }, plan_.shown);
    plan_.copiesKept = 2 * worked < all;
    if (!plan_.copiesKept) plan_.work = plan_.shown;
    // Live tiles are never taken into the kept copy this frame: their covered pixels need not
    // be smoothed.
    gather(
        box, [&](int tx, int ty) { return bits(tx, ty) == kLive; }, live_);
    plan_.hidden.clear();
    for (const PixelBox& c : covered)
        for (const PixelBox& l : live_)
            if (PixelBox part = c.overlap(l); !part.empty()) plan_.hidden.push_back(part);
    return plan_;
}

const std::vector<PixelBox>& SmoothingTiles::current(const PixelBox& box) {
    gather(
        box,
        [&](int tx, int ty) {
            const size_t i = at(tx, ty);
            const PixelBox tile =
                PixelBox{tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile}.clipped(
                    width_, height_);
            if (!stale_[i] || frame_[i] != 0 || box.overlap(tile) != tile) return false;
            stale_[i] = 0;
            return true;
        },
        current_);
    return current_;
}

}  // namespace sdlfront
