#pragma once

namespace vantor {

// Build indices of the app's scenes; further scenes are loaded by the index on their buttons.
enum SceneIndex : int {
    splashScene = 0,
    titleScene = 1,
    tutorialScene = 2,
    gameScene = 3,
};

}  // namespace vantor
