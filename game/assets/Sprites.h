#pragma once
// Sprites drawn in code, and the bundled font.

#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {
class MadeDataCache;
}

namespace vantor::assets {

// The fixed sprites below are read from `cache` from now on, and painted and kept there when it
// has no good copy; without a cache (the default) they are painted.
void keepSpritesIn(std::shared_ptr<const engine::MadeDataCache> cache);

engine::SpriteRef heartSprite();
engine::SpriteRef arrowSprite();  // pointing right; flip with a negative width
engine::SpriteRef logoSprite();   // the game's name in block letters, about 3.5 : 1
// Loudspeaker icons of the music toggle, white so the image colour tints them.
engine::SpriteRef musicOnSprite();
engine::SpriteRef musicOffSprite();
// A touch ripple (dot and rings) for "touch here" prompts, white.
engine::SpriteRef tapSprite();
// A five-pointed star, white, for an image to tint.
engine::SpriteRef starSprite();
// The store's ability pictures: an owned ability (a prism gem) and a locked one (a padlock).
engine::SpriteRef abilityOwnedSprite();
engine::SpriteRef abilityLockedSprite();
// The two currencies: a gold coin and a violet prism, in their own colours.
engine::SpriteRef coinSprite();
engine::SpriteRef prismSprite();
// The app's icon, size x size pixels, opaque: the triangle of cubes (some coloured) with the
// character on top, all inside the middle circle that a maskable icon keeps.
struct AppIconColours {
    engine::Color background, untouched, touched;
};
engine::SpriteRef appIconSprite(int size, const AppIconColours& colours);
// Paths of the bundled free font (TrueType), regular and bold.
std::string fontPath();
std::string boldFontPath();

}  // namespace vantor::assets
