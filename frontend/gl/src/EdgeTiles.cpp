#include "EdgeTiles.h"

#include <algorithm>
#include <cstring>

namespace sdlfront {

namespace {

// FXAA's luma weights and least contrast (see kFxaaFragment), and a margin for the shader's
// own rounding.
constexpr float kRed = 0.299f, kGreen = 0.587f, kBlue = 0.114f;
constexpr float kLeastContrast = 0.04f, kRelativeContrast = 0.12f;
constexpr float kMargin = 1.0f / 1024;

float luma(const std::uint8_t* rgb, bool redFirst) {
    float r = rgb[redFirst ? 0 : 2], g = rgb[1], b = rgb[redFirst ? 2 : 0];
    return (kRed * r + kGreen * g + kBlue * b) / 255;
}

int tileFloor(int v) {
    return v / EdgeTiles::kSize * EdgeTiles::kSize;
}

// In chunks of a fixed size held apart from one another, so that the compiler folds many bytes
// at once.
void foldRow(std::uint8_t* low, std::uint8_t* high, const std::uint8_t* row, size_t bytes) {
    constexpr size_t kChunk = 32;
    size_t i = 0;
    for (; i + kChunk <= bytes; i += kChunk) {
        std::uint8_t lo[kChunk], hi[kChunk], in[kChunk];
        std::memcpy(lo, low + i, kChunk);
        std::memcpy(hi, high + i, kChunk);
        std::memcpy(in, row + i, kChunk);
        for (size_t k = 0; k < kChunk; ++k) {
            lo[k] = std::min(lo[k], in[k]);
            hi[k] = std::max(hi[k], in[k]);
        }
        std::memcpy(low + i, lo, kChunk);
        std::memcpy(high + i, hi, kChunk);
    }
    for (; i < bytes; ++i) {
        low[i] = std::min(low[i], row[i]);
        high[i] = std::max(high[i], row[i]);
    }
}

}  // namespace

void EdgeTiles::foldRows(const std::uint8_t* pixels, const PixelBox& read, int rowFrom,
                         int rowTo) {
    const size_t bytes = size_t(read.x1 - read.x0) * 4;
    const std::uint8_t* first = pixels + size_t(rowFrom - read.y0) * bytes;
    std::copy(first, first + bytes, low_.begin());
    std::copy(first, first + bytes, high_.begin());
    for (int y = rowFrom + 1; y < rowTo; ++y)
        foldRow(low_.data(), high_.data(), pixels + size_t(y - read.y0) * bytes, bytes);
}

// Columns x0..x1 of the folded band: opaque, and within a luma range FXAA leaves alone.
bool EdgeTiles::calm(int x0, int x1, const PixelBox& read, bool redFirst) const {
    std::uint8_t lo[4] = {255, 255, 255, 255}, hi[4] = {0, 0, 0, 0};
    for (size_t i = size_t(x0 - read.x0) * 4; i < size_t(x1 - read.x0) * 4; i += 4)
        for (int c = 0; c < 4; ++c) {
            lo[c] = std::min(lo[c], low_[i + size_t(c)]);
            hi[c] = std::max(hi[c], high_[i + size_t(c)]);
        }
    // The smoothing writes opaque pixels; a copy would keep a lower alpha.
    if (lo[3] != 255) return false;
    float lowest = luma(lo, redFirst), highest = luma(hi, redFirst);
    return highest - lowest < std::max(kLeastContrast, lowest * kRelativeContrast) - kMargin;
}

void EdgeTiles::addScreenRing(const PixelBox& box, int width, int height) {
    const PixelBox ring[] = {{0, 0, width, 1},
                             {0, height - 1, width, height},
                             {0, 1, 1, height - 1},
                             {width - 1, 1, width, height - 1}};
    for (const PixelBox& side : ring) {
        PixelBox part{std::max(box.x0, side.x0), std::max(box.y0, side.y0),
                      std::min(box.x1, side.x1), std::min(box.y1, side.y1)};
        if (!part.empty()) boxes_.push_back(part);
    }
}

// Joins `run` into `box` when the pixels the joined box adds over the two cost less than a draw.
bool EdgeTiles::joined(PixelBox& box, const PixelBox& run) {
    PixelBox both = box;
    both.add(run);
    if (both.area() - box.area() - run.area() > kWasteBudget) return false;
    box = both;
    return true;
}

void EdgeTiles::findRuns(int y0, int y1, const PixelBox& box, const PixelBox& read,
                         bool redFirst) {
    runs_.clear();
    for (int tx = tileFloor(box.x0); tx < box.x1; tx += kSize) {
        const int x0 = std::max(tx, box.x0), x1 = std::min(tx + kSize, box.x1);
        if (calm(std::max(x0 - 1, read.x0), std::min(x1 + 1, read.x1), read, redFirst)) continue;
        const PixelBox tile{x0, y0, x1, y1};
        if (runs_.empty() || !joined(runs_.back(), tile)) runs_.push_back(tile);
    }
}

const std::vector<PixelBox>& EdgeTiles::find(const std::uint8_t* pixels, const PixelBox& box,
                                             int width, int height, bool redFirst) {
    boxes_.clear();
    if (box.empty()) return boxes_;
    const PixelBox read = readBox(box, width, height);
    low_.resize(size_t(read.x1 - read.x0) * 4);
    high_.resize(low_.size());
    size_t open = 0;  // boxes from here on reach the tile row below
    for (int ty = tileFloor(box.y0); ty < box.y1; ty += kSize) {
        const int y0 = std::max(ty, box.y0), y1 = std::min(ty + kSize, box.y1);
        foldRows(pixels, read, std::max(y0 - 1, read.y0), std::min(y1 + 1, read.y1));
        findRuns(y0, y1, box, read, redFirst);
        // Each run grows a box of the row below (each at most once), or starts its own.
        const size_t below = boxes_.size();
        size_t next = open;
        for (const PixelBox& run : runs_) {
            while (next < below && boxes_[next].x1 <= run.x0 && boxes_[next].y1 == y0) ++next;
            if (next < below && boxes_[next].y1 == y0 && joined(boxes_[next], run)) {
                ++next;
                continue;
            }
            boxes_.push_back(run);
        }
        // Boxes that did not grow are done with; the rest stay open for the next row.
        std::stable_partition(boxes_.begin() + long(open), boxes_.end(),
                              [y1](const PixelBox& b) { return b.y1 != y1; });
        while (open < boxes_.size() && boxes_[open].y1 != y1) ++open;
    }
    addScreenRing(box, width, height);
    return boxes_;
}

}  // namespace sdlfront
