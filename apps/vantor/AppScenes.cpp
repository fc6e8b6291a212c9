#include "AppScenes.h"

#include <filesystem>

#include "DemoScene.h"
#include "engine/World.h"

namespace vantor::app {

void registerAppScenes(engine::World& world, const Options&) {
    for (int index = 0; index < 4; ++index)
        world.registerScene(index, "demo" + std::to_string(index), buildDemoScene);
}

std::string fontPath() {
    const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return std::filesystem::exists(path) ? path : "";
}

}  // namespace vantor::app
