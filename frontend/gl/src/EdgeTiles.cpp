#include "EdgeTiles.h"

#include <algorithm>
#include <cstring>

namespace sdlfront {

namespace {

// Luma in 1/128ths of a byte's step (0..32640), so that it fits 16 bits, which the compiler
// works on eight at a time: FXAA's weights (see kFxaaFragment) in 1/32768ths, its least
// contrast (0.04 and 12% of the brightest luma, each rounded down), and a margin far above
// the rounding of the shader and of this luma (under 4 steps).
constexpr std::uint16_t kRed = 9798, kGreen = 19235, kBlue = 3736;
constexpr std::int16_t kLeastContrast = 1305;     // 0.04 * 255 * 128
constexpr std::int32_t kRelativeContrast = 7864;  // 0.12 * 65536
constexpr std::int16_t kMargin = 32;              // 1/1024 of the whole range

// The loops below go in chunks of a fixed size, copied apart from the arrays they come from,
// with plain min and max of values, so that the compiler works on many pixels at once.
constexpr size_t kChunk = 32;

std::int16_t lesser(std::int16_t a, std::int16_t b) {
    return a < b ? a : b;
}

std::int16_t greater(std::int16_t a, std::int16_t b) {
    return a < b ? b : a;
}

// A byte times a weight in 1/32768ths, in 1/128ths: the high half of a 16-bit product.
std::uint16_t weighted(std::uint8_t byte, std::uint16_t weight) {
    return std::uint16_t((std::uint32_t(std::uint16_t(byte << 8)) * weight) >> 16);
}

void lumaRow(const std::uint8_t* rgba, size_t count, bool redFirst, std::int16_t* luma,
             std::uint8_t* translucent) {
    const std::uint16_t first = redFirst ? kRed : kBlue, third = redFirst ? kBlue : kRed;
    auto one = [&](const std::uint8_t* p, size_t k, std::int16_t* l, std::uint8_t* t) {
        l[k] = std::int16_t(weighted(p[4 * k], first) + weighted(p[4 * k + 1], kGreen) +
                            weighted(p[4 * k + 2], third));
        t[k] = std::uint8_t(p[4 * k + 3] != 255);
    };
    size_t i = 0;
    for (; i + kChunk <= count; i += kChunk) {
        std::uint8_t in[kChunk * 4], t[kChunk];
        std::int16_t l[kChunk];
        std::memcpy(in, rgba + i * 4, sizeof in);
        for (size_t k = 0; k < kChunk; ++k) one(in, k, l, t);
        std::memcpy(luma + i, l, sizeof l);
        std::memcpy(translucent + i, t, sizeof t);
    }
    for (; i < count; ++i) one(rgba + i * 4, 0, luma + i, translucent + i);
}

// 1 where FXAA may change a pixel with these luma of its diagonal neighbours and its own.
std::int16_t changes(std::int16_t nw, std::int16_t ne, std::int16_t sw, std::int16_t se,
                     std::int16_t middle) {
    const std::int16_t lo = lesser(lesser(lesser(nw, ne), lesser(sw, se)), middle);
    const std::int16_t hi = greater(greater(greater(nw, ne), greater(sw, se)), middle);
    const auto relative = std::int16_t((std::int32_t(hi) * kRelativeContrast) >> 16);
    const auto limit = std::int16_t(greater(kLeastContrast, relative) - kMargin);
    return std::int16_t(std::int16_t(hi - lo) >= limit);
}

// Marks in `changed` the pixels FXAA may change: pixel k has the luma `middle[k]`, its
// neighbours those of the rows above and below at k - 1 and k + 1; translucent pixels change
// (the smoothing writes them opaque). Whether it marked any.
bool markRow(const std::int16_t* above, const std::int16_t* middle, const std::int16_t* below,
             const std::uint8_t* translucent, size_t count, std::uint8_t* changed) {
    std::uint8_t any = 0;
    size_t i = 0;
    for (; i + kChunk <= count; i += kChunk) {
        std::int16_t nw[kChunk], ne[kChunk], sw[kChunk], se[kChunk], m[kChunk], f[kChunk];
        std::memcpy(nw, above + i - 1, sizeof nw);
        std::memcpy(ne, above + i + 1, sizeof ne);
        std::memcpy(sw, below + i - 1, sizeof sw);
        std::memcpy(se, below + i + 1, sizeof se);
        std::memcpy(m, middle + i, sizeof m);
        for (size_t k = 0; k < kChunk; ++k) f[k] = changes(nw[k], ne[k], sw[k], se[k], m[k]);
        // Apart from the loop above: the compiler works on values of one width in a loop.
        std::uint8_t t[kChunk], c[kChunk];
        std::memcpy(t, translucent + i, sizeof t);
        std::memcpy(c, changed + i, sizeof c);
        for (size_t k = 0; k < kChunk; ++k) {
            const auto mark = std::uint8_t(t[k] | std::uint8_t(f[k]));
            c[k] = std::uint8_t(c[k] | mark);
            any = std::uint8_t(any | mark);
        }
        std::memcpy(changed + i, c, sizeof c);
    }
    for (; i < count; ++i) {
        const auto mark =
            std::uint8_t(translucent[i] | changes(above[i - 1], above[i + 1], below[i - 1],
                                                  below[i + 1], middle[i]));
        changed[i] = std::uint8_t(changed[i] | mark);
        any = std::uint8_t(any | mark);
    }
    return any != 0;
}

int bandFloor(int v) {
    return v / EdgeTiles::kSize * EdgeTiles::kSize;
}

}  // namespace

const std::int16_t* EdgeTiles::lumaOf(const std::uint8_t* pixels, int y, const PixelBox& read,
                                      bool redFirst) {
    const size_t width = size_t(read.x1 - read.x0);
    for (; lumaRows_ <= y; ++lumaRows_) {
        const size_t slot = size_t(lumaRows_ % 3) * width;
        lumaRow(pixels + size_t(lumaRows_ - read.y0) * width * 4, width, redFirst,
                luma_.data() + slot, translucent_.data() + slot);
    }
    return luma_.data() + size_t(y % 3) * width;
}

PixelBox EdgeTiles::markRows(const std::uint8_t* pixels, int y0, int y1, const PixelBox& box,
                             const PixelBox& read, int width, bool redFirst) {
    PixelBox marked;
    // The outer columns are smoothed anyway (addScreenRing).
    const int x0 = std::max(box.x0, 1), x1 = std::min(box.x1, width - 1);
    if (x0 >= x1) return marked;
    const size_t from = size_t(x0 - read.x0), count = size_t(x1 - x0);
    const size_t readWidth = size_t(read.x1 - read.x0);
    for (int y = y0; y < y1; ++y) {
        const std::int16_t* below = lumaOf(pixels, y - 1, read, redFirst) + from;
        const std::int16_t* middle = lumaOf(pixels, y, read, redFirst) + from;
        const std::int16_t* above = lumaOf(pixels, y + 1, read, redFirst) + from;
        const std::uint8_t* translucent = translucent_.data() + size_t(y % 3) * readWidth + from;
        if (markRow(above, middle, below, translucent, count, changed_.data() + (x0 - box.x0)))
            marked.add({x0, y, x1, y + 1});
    }
    return marked;
}

void EdgeTiles::leaveOut(std::span<const PixelBox> hidden, int y0, int y1, const PixelBox& box) {
    for (const PixelBox& h : hidden) {
        if (h.y0 > y0 || h.y1 < y1) continue;
        const int x0 = std::max(h.x0, box.x0), x1 = std::min(h.x1, box.x1);
        if (x0 < x1)
            std::fill(changed_.begin() + (x0 - box.x0), changed_.begin() + (x1 - box.x0),
                      std::uint8_t(0));
    }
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

void EdgeTiles::findRuns(int y0, int y1, const PixelBox& box) {
    runs_.clear();
    const std::uint8_t* changed = changed_.data() - box.x0;
    for (int bx = box.x0 / kBlock * kBlock; bx < box.x1; bx += kBlock) {
        const int x0 = std::max(bx, box.x0), x1 = std::min(bx + kBlock, box.x1);
        if (std::find(changed + x0, changed + x1, std::uint8_t(1)) == changed + x1) continue;
        const PixelBox block{x0, y0, x1, y1};
        if (runs_.empty() || !joined(runs_.back(), block)) runs_.push_back(block);
    }
}

const std::vector<PixelBox>& EdgeTiles::find(const std::uint8_t* pixels, const PixelBox& box,
                                             int width, int height, bool redFirst,
                                             std::span<const PixelBox> hidden) {
    boxes_.clear();
    if (box.empty()) return boxes_;
    const PixelBox read = readBox(box, width, height);
    luma_.resize(size_t(read.x1 - read.x0) * 3);
    translucent_.resize(luma_.size());
    changed_.resize(size_t(box.x1 - box.x0));
    // Rows below the first inner row of the box are not worked out.
    lumaRows_ = std::max(box.y0, 1) - 1;
    size_t open = 0;  // boxes from here on reach the band below
    for (int ty = bandFloor(box.y0); ty < box.y1; ty += kSize) {
        const int y0 = std::max(ty, box.y0), y1 = std::min(ty + kSize, box.y1);
        std::fill(changed_.begin(), changed_.end(), std::uint8_t(0));
        // The outer rows are smoothed anyway (addScreenRing).
        const PixelBox marked =
            markRows(pixels, std::max(y0, 1), std::min(y1, height - 1), box, read, width, redFirst);
        leaveOut(hidden, y0, y1, box);
        if (marked.empty()) {
            runs_.clear();
        } else {
            // The rows with pixels to smooth, in whole blocks.
            findRuns(std::max(y0, marked.y0 / kBlock * kBlock),
                     std::min(y1, (marked.y1 + kBlock - 1) / kBlock * kBlock), box);
        }
        // Each run grows a box of the band below (each at most once), or starts its own.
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
        // Boxes that did not grow are done with; the rest stay open for the next band.
        std::stable_partition(boxes_.begin() + long(open), boxes_.end(),
                              [y1](const PixelBox& b) { return b.y1 != y1; });
        while (open < boxes_.size() && boxes_[open].y1 != y1) ++open;
        // From left to right, as the next band's runs come.
        std::sort(boxes_.begin() + long(open), boxes_.end(),
                  [](const PixelBox& a, const PixelBox& b) { return a.x0 < b.x0; });
    }
    addScreenRing(box, width, height);
    return boxes_;
}

}  // namespace sdlfront
