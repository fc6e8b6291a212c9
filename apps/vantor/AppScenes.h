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
namespace backend {
class BackendClient;
}

namespace vantor::app {

// `videos` and `online`, owned by the program, outlive the world's scenes (either may be null).
void registerAppScenes(engine::World& world, const Options& options,
                       ads::RewardedVideoService* videos = nullptr,
                       backend::BackendClient* online = nullptr);
// The bundled font for UI text.
std::string fontPath();

}  // namespace vantor::app
