#pragma once
// The root of a UI tree. Its rectangle is the reference resolution (portrait 1080 x 1920)
// scaled uniformly to fit the screen and centred; UiRect children lay out inside it. A canvas
// that fills the screen keeps that scale but spans the whole window: its canvas units reach
// past the reference size along the screen's longer side, so children anchored to its edges
// and corners follow the window's edges at any aspect ratio.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: bottom-left corner
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

class Canvas : public Component {
public:
    Vec2 referenceSize{1080, 1920};
    int sortOrder = 0;  // higher draws on top and is hit first
    bool fillScreen = false;

    // Canvas units to pixels for a screen of this size.
    float scaleFor(int screenWidth, int screenHeight) const;
    // The canvas rectangle in pixels (origin bottom left).
    Rect pixelRect(int screenWidth, int screenHeight) const;
    // The canvas rectangle's size in canvas units: the reference size, or with fillScreen the
    // window's size at the fitting scale.
    Vec2 unitSize(int screenWidth, int screenHeight) const;
};

}  // namespace engine
