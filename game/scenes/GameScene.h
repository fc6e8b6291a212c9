#pragma once
// The game scene (build index 3): the playfield of fifteen blocks, the character, the game
// controller with its enemy and bullet templates, the boundary, the camera and the canvas.

#include "engine/World.h"

namespace vantor {

void buildGameScene(engine::World& world);

// The calm floor far below the playfield, framed for the game camera.
void buildGround(engine::World& world);

}  // namespace vantor
