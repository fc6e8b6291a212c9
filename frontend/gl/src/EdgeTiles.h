#pragma once
// Where FXAA can change a frame, found from the frame read back. FXAA leaves an opaque pixel
// exactly as it is when the luma of the pixel and of its four diagonal neighbours spans less
// than its least contrast (the larger of 0.04 and 12% of the brightest of the five): the
// pixels it may change are found one by one and gathered into boxes, and the screen's outer
// pixels (whose neighbours lie off the screen) are always smoothed. On a renderer that draws
// on the CPU, reading a frame back costs a copy of memory, while each shaded pixel costs the
// shader's every texture fetch.
//
//   tiles.readBox(box, w, h) -> the pixels to read, rows from the bottom, 4 bytes each
//   tiles.find(pixels, box, w, h, redFirst, hidden) -> boxes in `box` to smooth (the rest is
//                                                    copied)

#include <cstdint>
#include <span>
#include <vector>

#include "FrameChanges.h"

namespace sdlfront {

class EdgeTiles {
public:
    // The rows are searched in bands of kSize, each band's pixels to smooth gathered into
    // runs of whole blocks of kBlock columns (the software renderer shades 4 x 4 pixels at a
    // time, so a narrower box costs as much), over the band's rows that hold them.
    static constexpr int kSize = 8, kBlock = 4;
    // Boxes are joined when that adds fewer pixels than this: on the software renderer a draw
    // (each box is one) costs about as much as smoothing a hundred or two pixels.
    static constexpr long kWasteBudget = 128;

    // The pixels find() reads for `box`: the box and the ring of neighbours around it.
    static PixelBox readBox(const PixelBox& box, int width, int height) {
        return box.grown(1).clipped(width, height);
    }
    // `pixels` holds readBox(box), rows from the bottom, RGBA (`redFirst`) or BGRA bytes. The
    // boxes returned lie in `box`; FXAA leaves every pixel of `box` outside them unchanged, but
    // for pixels in `hidden` (no one sees their smoothing), which are left out where a box of
    // them spans a band's rows.
    const std::vector<PixelBox>& find(const std::uint8_t* pixels, const PixelBox& box, int width,
                                      int height, bool redFirst,
                                      std::span<const PixelBox> hidden = {});

private:
    static bool joined(PixelBox& box, const PixelBox& run);
    // Marks in changed_ the pixels of the rows y0..y1 (inside the screen's outer pixels) that
    // FXAA may change; the box around them.
    PixelBox markRows(const std::uint8_t* pixels, int y0, int y1, const PixelBox& box,
                      const PixelBox& read, int width, bool redFirst);
    // The luma of a row of the read box, worked out once for the three rows that use it.
    const std::int16_t* lumaOf(const std::uint8_t* pixels, int y, const PixelBox& read,
                               bool redFirst);
    // Unmarks the columns of `hidden` boxes that span the rows y0..y1.
    void leaveOut(std::span<const PixelBox> hidden, int y0, int y1, const PixelBox& box);
    // The blocks to smooth in the rows y0..y1 (from changed_), joined into runs.
    void findRuns(int y0, int y1, const PixelBox& box);
    void addScreenRing(const PixelBox& box, int width, int height);
    std::vector<std::int16_t> luma_;         // three rows of the read box, by row % 3
    std::vector<std::uint8_t> translucent_;  // the same rows' pixels that are not opaque
    std::vector<std::uint8_t> changed_;      // per column of the box, over a band
    int lumaRows_ = 0;                       // rows of the read box below this are worked out
    std::vector<PixelBox> boxes_, runs_;
};

}  // namespace sdlfront
