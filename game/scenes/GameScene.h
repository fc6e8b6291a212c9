#pragma once
// The game scene (build index 3): the playfield of fifteen blocks, the character, the game
// controller with its enemy and bullet templates, the boundary, the camera and the canvas.

#include "engine/World.h"

namespace vantor {

void buildGameScene(engine::World& world);

// The scenery round the playfield: the island the blocks stand on and the pillars of the sky
// far below it.
void buildScenery(engine::World& world);

}  // namespace vantor
