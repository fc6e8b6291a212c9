#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace sdlfront {

// A read-back frame: RGBA, rows from the top.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
    // The pixel at (x, y) with y counted from the bottom (the input's convention), 0..1.
    engine::Color at(int x, int yFromBottom) const {
        if (x < 0 || yFromBottom < 0 || x >= width || yFromBottom >= height) return {0, 0, 0, 0};
        size_t i = (size_t(height - 1 - yFromBottom) * size_t(width) + size_t(x)) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
    }
};

}  // namespace sdlfront
