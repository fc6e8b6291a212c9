#pragma once
// Layout of a UI element inside its parent's rectangle, in canvas units:
// the anchors are fractions of the parent rectangle (0,0 bottom left; 1,1 top right); with
// equal anchors the element has `size` and sits with its pivot at anchor + offset; with spread
// anchors it stretches and `size` is added to the spread.

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{};  // anchoredPosition
    Vec2 size{100, 100};

    // The element's rectangle given its parent's rectangle (both in the same units).
    Rect resolve(const Rect& parent) const;
    // The element's rectangle in screen pixels, through the parents up to the canvas.
    // Returns an empty rectangle when no canvas is above it.
    Rect pixelRect(int screenWidth, int screenHeight) const;
    // Pixels per canvas unit for this element's canvas.
    float pixelScale(int screenWidth, int screenHeight) const;
};

}  // namespace engine
