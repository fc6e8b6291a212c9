/*
 * Registers the five shell scenes, pairing each build index and name with its builder.
 */
#include "game/scenes/ShellScenes.h"

#include "game/shell/SceneIndex.h"

namespace vantor {

void registerShellScenes(engine::World& world, const ShellSettings& settings) {
    // Settings are captured by copy because the builder runs at a later load, when the caller's
    // object, perhaps the temporary default, may be gone.
    world.registerScene(sceneIndex::splash, splashSceneName,
                        [settings](engine::World& w) { buildSplashScene(w, settings); });
    world.registerScene(sceneIndex::title, titleSceneName,
                        [settings](engine::World& w) { buildTitleScene(w, settings); });
    world.registerScene(sceneIndex::tutorial, tutorialSceneName, &buildTutorialScene);
    world.registerScene(sceneIndex::store, storeSceneName,
                        [settings](engine::World& w) { buildStoreScene(w, settings); });
    world.registerScene(sceneIndex::achievements, achievementsSceneName, &buildAchievementsScene);
}

}  // namespace vantor
