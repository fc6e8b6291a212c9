/*
 * Loads the scene whose name the world reports as active.
 */
#include "game/shell/restartGameMode.h"

#include "engine/World.h"

namespace vantor {

void restartGameMode::restartScene() {
    world().loadScene(world().activeSceneName());
}

}  // namespace vantor
