#pragma once
// What changed on screen between two frames. Each draw of a frame is noted with a key that
// sums up everything the draw depends on (its buffers, matrices, colours, texture contents)
// and a box that holds every pixel it can touch. Pixels outside the boxes of the draws that
// came or went are made by the same draws in the same order as in the frame before, so they
// are unchanged and need not be drawn again.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sdlfront {

// A rectangle of whole pixels from the bottom left, x0 <= x < x1, y0 <= y < y1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static PixelBox whole(int width, int height) { return {0, 0, width, height}; }
    // The pixels a rectangle of real coordinates can reach, one more on each side for rounding.
    static PixelBox around(float left, float bottom, float right, float top);
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    void add(const PixelBox& other);
    PixelBox grown(int by) const;
    PixelBox clipped(int width, int height) const;
    // The pixels in both boxes.
    PixelBox overlap(const PixelBox& other) const;
    // The pixels of this box outside `hole`, as up to four boxes that do not overlap.
    std::vector<PixelBox> without(const PixelBox& hole) const;
    bool operator==(const PixelBox&) const = default;
};

// Builds a draw's key from the values it depends on.
class DrawKey {
public:
    void add(std::uint64_t v) {
        hash_ ^= v + 0x9e3779b97f4a7c15ull + (hash_ << 6) + (hash_ >> 2);
        hash_ *= 0xff51afd7ed558ccdull;
    }
    void add(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(std::uint64_t(bits));
    }
    void add(const float* v, int count) {
        for (int i = 0; i < count; ++i) add(v[i]);
    }
    void add(const void* p) { add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
    void add(const std::string& s);
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

struct DrawRecord {
    std::uint64_t key = 0;
    PixelBox box;
};

// The pixels that may differ between frames drawn by `before` and by `after` (in draw order):
// the boxes of the draws found in only one of them, and of those that changed places in the
// order (which can change the pixels they share with others).
PixelBox changedPixels(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after);

}  // namespace sdlfront
