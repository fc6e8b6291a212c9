#pragma once
// Layout checks on UI rectangles in window pixels: elements inside their frame and apart from
// one another, for the layout tests of the shell's screens at several window sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/UiRect.h"

namespace shelltest {

struct WindowSize {
    int width, height;
};

struct Box {
    std::string name;
    engine::Rect rect;
};

inline constexpr float kLayoutSlack = 0.5f;  // pixels of rounding

inline bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x + kLayoutSlack < b.x + b.width && b.x + kLayoutSlack < a.x + a.width &&
           a.y + kLayoutSlack < b.y + b.height && b.y + kLayoutSlack < a.y + a.height;
}

inline bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - kLayoutSlack && inner.y >= outer.y - kLayoutSlack &&
           inner.x + inner.width <= outer.x + outer.width + kLayoutSlack &&
           inner.y + inner.height <= outer.y + outer.height + kLayoutSlack;
}

inline std::string describe(const engine::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) +
           " x " + std::to_string(r.height);
}

// Rectangles of a window of one size.
struct LayoutProbe {
    WindowSize size;

    engine::Rect window() const { return {0, 0, float(size.width), float(size.height)}; }
    engine::Rect rectOf(const engine::Object& o) const {
        return o.get<engine::UiRect>()->pixelRect(size.width, size.height);
    }
    // The element and every shown part of it (a caption may reach past its icon).
    engine::Rect extent(const engine::Object& o) const {
        engine::Rect r = rectOf(o);
        for (const engine::Object* child : o.transform().children()) {
            if (!child->activeSelf() || !child->get<engine::UiRect>()) continue;
            engine::Rect c = extent(*child);
            float right = std::max(r.x + r.width, c.x + c.width);
            float topEdge = std::max(r.y + r.height, c.y + c.height);
            r.x = std::min(r.x, c.x);
            r.y = std::min(r.y, c.y);
            r.width = right - r.x;
            r.height = topEdge - r.y;
        }
        return r;
    }
    // The shown children of `parent` that are UI elements, each by its own rectangle or, with
    // `withParts`, by its extent.
    std::vector<Box> shownChildren(const engine::Object& parent, bool withParts) const {
        std::vector<Box> boxes;
        for (const engine::Object* child : parent.transform().children())
            if (child->activeSelf() && child->get<engine::UiRect>())
                boxes.push_back({child->name(), withParts ? extent(*child) : rectOf(*child)});
        return boxes;
    }
};

inline void expectApartAndInside(const std::vector<Box>& boxes, const engine::Rect& within) {
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(inside(boxes[i].rect, within))
            << boxes[i].name << " at " << describe(boxes[i].rect) << " leaves " << describe(within);
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlap(boxes[i].rect, boxes[j].rect))
                << boxes[i].name << " " << describe(boxes[i].rect) << " overlaps " << boxes[j].name
                << " " << describe(boxes[j].rect);
    }
}

}  // namespace shelltest
