/*
 * Fits a canvas laid out in referenceSize units onto a screen: scaleFor picks the pixels per unit,
 * from which pixelRect derives the covered area and unitSize the canvas extent in units.
 */
#include "engine/Canvas.h"

#include <algorithm>

namespace engine {

float Canvas::scaleFor(int screenWidth, int screenHeight) const {
    if (referenceSize.x <= 0 || referenceSize.y <= 0) return 0;
    // The smaller ratio keeps both axes on screen: a 1000x500 reference on 3000x1000 pixels gives
    // min(3, 2) = 2. Without fillScreen, pixelRect then returns 2000x1000 at x = 500.
    float scale = std::min(static_cast<float>(screenWidth) / referenceSize.x,
                           static_cast<float>(screenHeight) / referenceSize.y);
    return std::max(scale, 0.0f);
}

Rect Canvas::pixelRect(int screenWidth, int screenHeight) const {
    if (fillScreen)
        return {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    float scale = scaleFor(screenWidth, screenHeight);
    float width = referenceSize.x * scale;
    float height = referenceSize.y * scale;
    // Centred: the spare room of the other axis is split evenly on both sides.
    return {(static_cast<float>(screenWidth) - width) / 2,
            (static_cast<float>(screenHeight) - height) / 2, width, height};
}

Vec2 Canvas::unitSize(int screenWidth, int screenHeight) const {
    float scale = scaleFor(screenWidth, screenHeight);
    // With fillScreen the spare room becomes extra units: 3000x1000 at scale 2 is 1500x500.
    if (!fillScreen || scale <= 0) return referenceSize;
    return {static_cast<float>(screenWidth) / scale, static_cast<float>(screenHeight) / scale};
}

}  // namespace engine
