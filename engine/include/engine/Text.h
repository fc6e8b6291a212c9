#pragma once

#include <string>

#include "engine/Graphic.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

// A text label, laid out by its object's UiRect. Lines break at '\n' and wrap to the width.
class Text : public Graphic {
public:
    std::string text;
    float fontSize = 48;  // canvas units
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool outline = false;  // dark outline for labels over the playfield
};

}  // namespace engine
