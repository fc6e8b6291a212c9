#pragma once
// The scenes the vantor program offers, and the game's settings that come from its options.

#include <string>

#include "CommandLine.h"

namespace engine {
class World;
}
namespace ads {
class RewardedVideoService;
}

namespace vantor::app {

// `videos`, owned by the program, outlives the world's scenes (may be null).
void registerAppScenes(engine::World& world, const Options& options,
                       ads::RewardedVideoService* videos = nullptr);
// The bundled font for UI text.
std::string fontPath();

}  // namespace vantor::app
