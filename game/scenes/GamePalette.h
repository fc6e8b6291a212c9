#pragma once
// How the game scene's blocks look: the palette of the endless mode and the level mode's two
// colours. Where the blocks stand is in game/data/Playfield.h.

#include <array>

#include "engine/Math.h"

namespace vantor::gamePalette {

// Ten clearly distinct colours the endless mode walks through, level by level.
std::array<engine::Color, 10> blockPalette();
// The blocks' own two colours, used by the level mode on every level.
inline constexpr engine::Color levelModeUntouched = engine::Color::hex(0x7d8aa6);
inline constexpr engine::Color levelModeTouched = engine::Color::hex(0xffc83d);

}  // namespace vantor::gamePalette
