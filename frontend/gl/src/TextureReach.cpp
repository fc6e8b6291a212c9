#include "TextureReach.h"

namespace sdlfront {

PixelBox visibleTexels(const std::uint8_t* rgba, int width, int height, int pitch) {
    PixelBox box;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = rgba + size_t(row) * size_t(pitch);
        auto clear = [&](int column) { return line[column * 4 + 3] == 0; };
        int first = 0, end = width;
        while (first < width && clear(first)) ++first;
        if (first == width) continue;
        while (clear(end - 1)) --end;
        box.add({first, row, end, row + 1});
    }
    return box;
}

PixelBox textureReach(float x, float y, float width, float height, bool flipX, int texWidth,
                      int texHeight, const PixelBox& visible) {
    if (visible.empty() || texWidth <= 0 || texHeight <= 0) return {};
    // A linear sample at s texels reads the texels around s - 0.5 and s + 0.5: a texel more on
    // each side leaves room.
    const float u0 = float(visible.x0 - 1) / float(texWidth);
    const float u1 = float(visible.x1 + 1) / float(texWidth);
    const float v0 = float(visible.y0 - 1) / float(texHeight);
    const float v1 = float(visible.y1 + 1) / float(texHeight);
    const float left = x + (flipX ? 1 - u1 : u0) * width;
    const float right = x + (flipX ? 1 - u0 : u1) * width;
    // Row 0 is at the top of the quad.
    const float bottom = y + (1 - v1) * height;
    const float top = y + (1 - v0) * height;
    return PixelBox::around(left, bottom, right, top)
        .overlap(PixelBox::around(x, y, x + width, y + height));
}

PixelBox alignedTextureReach(int x, int y, bool flipX, int texWidth, int texHeight,
                             const PixelBox& visible) {
    if (visible.empty()) return {};
    const int left = flipX ? texWidth - visible.x1 : visible.x0;
    const int right = flipX ? texWidth - visible.x0 : visible.x1;
    // Row 0 is at the top of the quad.
    return {x + left, y + texHeight - visible.y1, x + right, y + texHeight - visible.y0};
}

}  // namespace sdlfront
