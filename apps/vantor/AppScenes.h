#pragma once
// The scenes the vantor program offers, and the game's settings that come from its options.

#include <string>

#include "CommandLine.h"

namespace engine {
class World;
}

namespace vantor::app {

void registerAppScenes(engine::World& world, const Options& options);
// The bundled font for UI text.
std::string fontPath();

}  // namespace vantor::app
