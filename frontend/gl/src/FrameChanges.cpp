#include "FrameChanges.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace sdlfront {

PixelBox PixelBox::around(float left, float bottom, float right, float top) {
    auto low = [](float v) { return int(std::max(-1e6f, std::floor(v))) - 1; };
    auto high = [](float v) { return int(std::min(1e6f, std::ceil(v))) + 1; };
    return {low(left), low(bottom), high(right), high(top)};
}

void PixelBox::add(const PixelBox& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

PixelBox PixelBox::grown(int by) const {
    if (empty()) return *this;
    return {x0 - by, y0 - by, x1 + by, y1 + by};
}

PixelBox PixelBox::clipped(int width, int height) const {
    PixelBox b{std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height)};
    return b.empty() ? PixelBox{} : b;
}

void DrawKey::add(const std::string& s) {
    add(std::uint64_t(s.size()));
    std::uint64_t word = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        word = (word << 8) | std::uint8_t(s[i]);
        if (i % 8 == 7) add(word), word = 0;
    }
    add(word);
}

bool changedPixels(const std::vector<DrawRecord>& before, const std::vector<DrawRecord>& after,
                   PixelBox& changed) {
    changed = {};
    // How many draws of each key the two frames share.
    std::unordered_map<std::uint64_t, int> counts;
    for (const DrawRecord& d : before) ++counts[d.key];
    std::unordered_map<std::uint64_t, int> shared;
    for (const DrawRecord& d : after) {
        auto it = counts.find(d.key);
        if (it != counts.end() && it->second > 0) {
            --it->second;
            ++shared[d.key];
        }
    }
    // The shared draws in each frame's order; the others mark their pixels.
    auto sharedOrder = [&shared](const std::vector<DrawRecord>& draws, PixelBox& box) {
        std::unordered_map<std::uint64_t, int> left = shared;
        std::vector<std::uint64_t> order;
        for (const DrawRecord& d : draws) {
            auto it = left.find(d.key);
            if (it != left.end() && it->second > 0) {
                --it->second;
                order.push_back(d.key);
            } else {
                box.add(d.box);
            }
        }
        return order;
    };
    bool sameOrder = sharedOrder(before, changed) == sharedOrder(after, changed);
    return sameOrder;
}

}  // namespace sdlfront
