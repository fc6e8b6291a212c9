#pragma once
// Sprites drawn in code, and the bundled font.

#include <string>

#include "engine/Sprite.h"

namespace vantor::assets {

engine::SpriteRef heartSprite();
engine::SpriteRef arrowSprite();  // pointing right; flip with a negative width
engine::SpriteRef logoSprite();
// Path of the bundled free font (TrueType).
std::string fontPath();

}  // namespace vantor::assets
