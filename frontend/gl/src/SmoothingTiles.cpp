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
            const size_t i = size_t(ty) * size_t(columns_) + size_t(tx);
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
const std::vector<PixelBox>& SmoothingTiles::gather(const PixelBox& area, Take take) {
    boxes_.clear();
    const PixelBox box = area.clipped(width_, height_);
    if (box.empty()) return boxes_;
    const int tx0 = box.x0 / kTile, tx1 = (box.x1 + kTile - 1) / kTile;
    const int ty0 = box.y0 / kTile, ty1 = (box.y1 + kTile - 1) / kTile;
    size_t above = 0;  // the boxes of the row below start here
    for (int ty = ty0; ty < ty1; ++ty) {
        const size_t row = boxes_.size();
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
            while (next < row && boxes_[next].x0 < run.x0) ++next;
            if (next < row && boxes_[next].x0 == run.x0 && boxes_[next].x1 == run.x1 &&
                boxes_[next].y1 == run.y0) {
                boxes_[next++].y1 = run.y1;
                continue;
            }
            boxes_.push_back(run);
        }
        // Boxes that grew stay open with those this row started, in order of x; the rest are
        // done.
        const int top = std::min((ty + 1) * kTile, box.y1);
        std::stable_partition(boxes_.begin() + long(above), boxes_.end(),
                              [top](const PixelBox& b) { return b.y1 != top; });
        while (above < boxes_.size() && boxes_[above].y1 != top) ++above;
        std::sort(boxes_.begin() + long(above), boxes_.end(),
                  [](const PixelBox& a, const PixelBox& b) { return a.x0 < b.x0; });
    }
    return boxes_;
}

const std::vector<PixelBox>& SmoothingTiles::work(const PixelBox& box,
                                                  std::span<const PixelBox> over,
                                                  std::span<const PixelBox> covered) {
    std::fill(frame_.begin(), frame_.end(), std::uint8_t(0));
    for (const PixelBox& o : over) mark(o.grown(reach_), kLive, false);
    for (const PixelBox& c : covered) mark(c, kCovered, true);
    long worked = 0, all = 0;
    gather(box, [&](int tx, int ty) {
        const size_t i = size_t(ty) * size_t(columns_) + size_t(tx);
        ++all;
        const bool work = !(frame_[i] & kCovered) && (stale_[i] || (frame_[i] & kLive));
        worked += work;
        return work;
    });
    copiesKept_ = 2 * worked < all;
    if (copiesKept_) return boxes_;
    return gather(box, [&](int tx, int ty) {
        return !(frame_[size_t(ty) * size_t(columns_) + size_t(tx)] & kCovered);
    });
}

const std::vector<PixelBox>& SmoothingTiles::current(const PixelBox& box) {
    return gather(box, [&](int tx, int ty) {
        const size_t i = size_t(ty) * size_t(columns_) + size_t(tx);
        const PixelBox tile =
            PixelBox{tx * kTile, ty * kTile, (tx + 1) * kTile, (ty + 1) * kTile}.clipped(width_,
                                                                                         height_);
        if (!stale_[i] || frame_[i] != 0 || box.overlap(tile) != tile) return false;
        stale_[i] = 0;
        return true;
    });
}

}  // namespace sdlfront
