#pragma once

namespace vantor {

// The two ways to play: the endless mode runs on from level to level on the palette colours,
// the level mode restarts every level from the start block with the blocks' own colours.
enum class GameMode { defaultMode = 0, levelMode = 1 };

}  // namespace vantor
