#pragma once
// Which pixels of a frame's smoothing must be worked out, and which can be copied from a kept,
// smoothed copy of the backdrop. FXAA makes a pixel from the pixels within its reach only, so
// wherever nothing is drawn over the backdrop within that reach, it makes what it made of the
// backdrop alone. The screen is cut into square tiles; a tile is worked out in a frame when it
// lies within reach of a draw over the backdrop ("live"), or when the kept copy of it no longer
// holds the smoothed backdrop ("stale": the backdrop changed near it, or the copy was never
// made), unless the UI covers it with opaque pixels. A stale tile is made current from a frame
// that worked it out whole without anything drawn over the backdrop near it.
//
//   tiles.reset(w, h, reach);          every tile stale (a new backdrop or size)
//   tiles.backdropChanged(box);        the backdrop changed in `box`
//   tiles.plan(box, over, covered)  -> what the frame copies and smooths in `box`
//   tiles.current(box)              -> boxes the frame just smoothed that the copy can take

#include <cstdint>
#include <span>
#include <vector>

#include "FrameChanges.h"

namespace sdlfront {

class SmoothingTiles {
public:
    static constexpr int kTile = 16;

    // `reach`: how far from a changed pixel the smoothing can change another.
    void reset(int width, int height, int reach);
    void backdropChanged(const PixelBox& box);
    // What a frame does in a box, each part joined into few boxes.
    struct Plan {
        std::vector<PixelBox> shown;   // what the UI does not cover: copied
        std::vector<PixelBox> work;    // of that, what is smoothed from the view
        std::vector<PixelBox> hidden;  // pixels in the work whose smoothing no one sees
        // The rest of `shown` is copied from the kept copy, else from the view. When most of
        // the box is to be worked out, all of it is: a second copy, of the rest from the kept
        // copy, would cost more than it saves.
        bool copiesKept = false;
    };
    // `over`: the boxes of the draws over the backdrop; `covered`: pixels the UI then paints
    // with opaque colour.
    const Plan& plan(const PixelBox& box, std::span<const PixelBox> over,
                     std::span<const PixelBox> covered);
    // After the smoothing of plan()'s `box`: the stale tiles inside it whose smoothed pixels are
    // the smoothed backdrop's (neither live nor covered), to be copied into the kept copy; they
    // are current from now on.
    const std::vector<PixelBox>& current(const PixelBox& box);

private:
    enum : std::uint8_t { kLive = 1, kCovered = 2 };
    void mark(const PixelBox& box, std::uint8_t bit, bool inside);
    size_t at(int tx, int ty) const { return size_t(ty) * size_t(columns_) + size_t(tx); }
    // Tiles of `box` for which `take` holds (asked once each), gathered into boxes in `box`
    // (runs along a row of tiles, joined with the same run of the row below).
    template <typename Take>
    void gather(const PixelBox& box, Take take, std::vector<PixelBox>& out);
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0, reach_ = 0;
    std::vector<std::uint8_t> stale_;  // per tile, rows from the bottom
    std::vector<std::uint8_t> frame_;  // kLive | kCovered per tile, for the frame in plan()
    Plan plan_;
    std::vector<PixelBox> live_, current_;
};

}  // namespace sdlfront
