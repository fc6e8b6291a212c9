#pragma once
// Every scene the app can load, registered with the world under its build index and name.
// Apps call registerScenes once at start-up; a new scene is one more entry in its table.

#include "engine/World.h"

namespace vantor {

inline constexpr const char* gameSceneName = "Game";

void registerScenes(engine::World& world);

}  // namespace vantor
