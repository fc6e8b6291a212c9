#include "engine/UiRect.h"

#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// The canvas on this object or its nearest ancestor, and the UiRects met on the way up
// (nearest first). Objects without a UiRect pass their parent's rectangle through unchanged.
const Canvas* canvasAbove(const Object& start, std::vector<const UiRect*>* chain) {
    for (const Object* o = &start; o; o = o->transform().parent()) {
        if (const Canvas* canvas = o->get<Canvas>()) return canvas;
        if (chain)
            if (const UiRect* rect = o->get<UiRect>()) chain->push_back(rect);
    }
    return nullptr;
}

}  // namespace

Rect UiRect::resolve(const Rect& parent) const {
    Vec2 low{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
    Vec2 high{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
    float width = high.x - low.x + size.x;
    float height = high.y - low.y + size.y;
    // The pivot sits at offset from the anchor point that matches it inside the anchors.
    Vec2 pivotAt{low.x + (high.x - low.x) * pivot.x + offset.x,
                 low.y + (high.y - low.y) * pivot.y + offset.y};
    return {pivotAt.x - width * pivot.x, pivotAt.y - height * pivot.y, width, height};
}

Rect UiRect::pixelRect(int screenWidth, int screenHeight) const {
    std::vector<const UiRect*> chain;
    const Canvas* canvas = canvasAbove(object(), &chain);
    if (!canvas) return {};
    // Lay out in canvas units from the canvas down, then map the result to pixels.
    Vec2 units = canvas->unitSize(screenWidth, screenHeight);
    Rect rect{0, 0, units.x, units.y};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) rect = (*it)->resolve(rect);
    Rect screen = canvas->pixelRect(screenWidth, screenHeight);
    float scale = canvas->scaleFor(screenWidth, screenHeight);
    return {screen.x + rect.x * scale, screen.y + rect.y * scale, rect.width * scale,
            rect.height * scale};
}

float UiRect::pixelScale(int screenWidth, int screenHeight) const {
    const Canvas* canvas = canvasAbove(object(), nullptr);
    return canvas ? canvas->scaleFor(screenWidth, screenHeight) : 0;
}

}  // namespace engine
