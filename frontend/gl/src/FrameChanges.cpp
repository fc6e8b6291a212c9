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

PixelBox PixelBox::overlap(const PixelBox& o) const {
    PixelBox b{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return b.empty() ? PixelBox{} : b;
}

std::vector<PixelBox> PixelBox::without(const PixelBox& hole) const {
    const PixelBox cut = overlap(hole);
    if (cut.empty()) return empty() ? std::vector<PixelBox>{} : std::vector<PixelBox>{*this};
    // Below and above the hole across the whole width, then beside it.
    const PixelBox parts[] = {{x0, y0, x1, cut.y0},
                              {x0, cut.y1, x1, y1},
                              {x0, cut.y0, cut.x0, cut.y1},
                              {cut.x1, cut.y0, x1, cut.y1}};
    std::vector<PixelBox> out;
    for (const PixelBox& part : parts)
        if (!part.empty()) out.push_back(part);
    return out;
}

PixelBox PixelBox::clipped(int width, int height) const {
    return overlap(whole(width, height));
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

// Matches each draw of `after` with the same draw of `before` (the k-th of a key with the k-th),
// keeps the longest run of matches that stays in order, and marks the rest: draws that came,
// went, or moved past others in the order. A pixel outside their boxes is made by the same draws
// in the same order as before.
PixelBox changedPixels(const std::vector<DrawRecord>& before,
                       const std::vector<DrawRecord>& after) {
    PixelBox changed;
    std::unordered_map<std::uint64_t, std::vector<int>> places;  // key -> its places in before
    for (int i = int(before.size()) - 1; i >= 0; --i) places[before[size_t(i)].key].push_back(i);
    std::vector<int> match(after.size(), -1);  // place in before, or -1 for a new draw
    std::vector<bool> kept(before.size(), false);
    for (size_t i = 0; i < after.size(); ++i) {
        auto it = places.find(after[i].key);
        if (it == places.end() || it->second.empty()) {
            changed.add(after[i].box);
            continue;
        }
        match[i] = it->second.back();
        it->second.pop_back();
        kept[size_t(match[i])] = true;
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) changed.add(before[i].box);

    // The longest increasing run of matched places (patience sorting, with links back).
    std::vector<int> tails;  // index into after of the smallest tail of each length
    std::vector<int> link(after.size(), -1);
    for (int i = 0; i < int(after.size()); ++i) {
        if (match[size_t(i)] < 0) continue;
        auto at = std::lower_bound(tails.begin(), tails.end(), match[size_t(i)],
                                   [&](int t, int place) { return match[size_t(t)] < place; });
        if (at != tails.begin()) link[size_t(i)] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<bool> inOrder(after.size(), false);
    for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = link[size_t(i)])
        inOrder[size_t(i)] = true;
    for (size_t i = 0; i < after.size(); ++i)
        if (match[i] >= 0 && !inOrder[i]) {
            changed.add(after[i].box);
            changed.add(before[size_t(match[i])].box);
        }
    return changed;
}

}  // namespace sdlfront
