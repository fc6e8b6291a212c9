#pragma once

#include "engine/Graphic.h"
#include "engine/Sprite.h"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial };

// A coloured rectangle or sprite, laid out by its object's UiRect; fillAmount crops it
// (left to right, bottom to top, or clockwise from the top).
class Image : public Graphic {
public:
    SpriteRef sprite;  // null: a plain rectangle
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::None;
    float cornerRadius = 0;  // canvas units, for plain rectangles
};

}  // namespace engine
