#pragma once
// Where a textured UI quad can change a pixel. The software renderer shades every pixel a draw
// covers, and only the drawn area saves work: a sprite's or a text's clear margins cost as much
// as its picture. The quad is drawn as the same quad cut by a scissor to the pixels that can
// sample a visible texel (the same triangles cut by a scissor shade each pixel as the whole quad
// would; a smaller shape would interpolate with other roundings).

#include <cstdint>

#include "FrameChanges.h"

namespace sdlfront {

// The texels of an RGBA image (rows from the top, `pitch` bytes apart) whose alpha is not 0,
// as a box with y counted from the top row; empty when all are clear.
PixelBox visibleTexels(const std::uint8_t* rgba, int width, int height, int pitch);

// The pixels where a quad (x, y, width, height; pixels from the bottom left) showing a texture
// of texWidth x texHeight texels (row 0 at the top, linear filtering, mirrored left to right
// when flipX) can sample one of `visible`: elsewhere every sample is clear and the UI program
// discards the pixel.
PixelBox textureReach(float x, float y, float width, float height, bool flipX, int texWidth,
                      int texHeight, const PixelBox& visible);

// The same for a quad showing the texture texel for texel from the whole pixel (x, y), read
// unfiltered: each pixel samples its own texel's centre, so the pixels are the visible texels'.
PixelBox alignedTextureReach(int x, int y, bool flipX, int texWidth, int texHeight,
                             const PixelBox& visible);

}  // namespace sdlfront
