#include "game/scenes/Scenes.h"

#include <array>

#include "game/scenes/GameScene.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"

namespace vantor {

namespace {

struct SceneEntry {
    int buildIndex;
    const char* name;
    void (*build)(engine::World&);
};

// The scenes by build index; the splash, title and tutorial scenes join here.
constexpr std::array<SceneEntry, 1> sceneTable{{
    {sceneIndex::game, gameSceneName, &buildGameScene},
}};

}  // namespace

void registerScenes(engine::World& world) {
    for (const SceneEntry& entry : sceneTable)
        world.registerScene(entry.buildIndex, entry.name, entry.build);
    registerShellScenes(world);
}

}  // namespace vantor
