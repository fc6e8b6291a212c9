#pragma once
// Where FXAA can change a frame, found from the frame read back: 8 x 8 tiles whose pixels and
// their diagonal neighbours all lie within a luma range narrower than FXAA's least contrast
// are left exactly as they are by it (every pixel's own range is inside the tile's), so only
// the other tiles, and the screen's outer pixels (whose neighbours lie off the screen), need
// the smoothing. On a renderer that draws on the CPU, reading a frame back costs a copy of
// memory, while each shaded pixel costs the shader's every texture fetch.
//
//   tiles.readBox(box, w, h) -> the pixels to read, rows from the bottom, 4 bytes each
//   tiles.find(pixels, box, w, h, redFirst) -> boxes in `box` to smooth (the rest is copied)

#include <cstdint>
#include <vector>

#include "FrameChanges.h"

namespace sdlfront {

class EdgeTiles {
public:
    static constexpr int kSize = 16;
    // Boxes are joined when that adds fewer pixels than this: on the software renderer a draw
    // (each box is one) costs about as much as smoothing a thousand pixels.
    static constexpr long kWasteBudget = 256;

    // The pixels find() reads for `box`: the box and the ring of neighbours around it.
    static PixelBox readBox(const PixelBox& box, int width, int height) {
        return box.grown(1).clipped(width, height);
    }
    // `pixels` holds readBox(box), rows from the bottom, RGBA (`redFirst`) or BGRA bytes. The
    // boxes returned lie in `box`; FXAA leaves every pixel of `box` outside them unchanged.
    const std::vector<PixelBox>& find(const std::uint8_t* pixels, const PixelBox& box, int width,
                                      int height, bool redFirst);

private:
    static bool joined(PixelBox& box, const PixelBox& run);
    // The tiles to smooth in the tile row y0..y1, joined into runs.
    void findRuns(int y0, int y1, const PixelBox& box, const PixelBox& read, bool redFirst);
    void foldRows(const std::uint8_t* pixels, const PixelBox& read, int rowFrom, int rowTo);
    bool calm(int x0, int x1, const PixelBox& read, bool redFirst) const;
    void addScreenRing(const PixelBox& box, int width, int height);
    // Per byte of a row of the read box: the least and greatest over a band of rows.
    std::vector<std::uint8_t> low_, high_;
    std::vector<PixelBox> boxes_, runs_;
};

}  // namespace sdlfront
