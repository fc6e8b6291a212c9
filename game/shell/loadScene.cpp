/*
 * Saves the preferences, sets the play mode where the button implies one, and then asks the world
 * for the scene.
 */
#include "game/shell/loadScene.h"

#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/titleMenuDataSender.h"

namespace vantor {

namespace {

// With no holder the mode is dropped and the scene still loads.
void setMode(const engine::World& world, GameMode mode) {
    if (titleMenuDataSender* holder = titleMenuDataSender::Instance(world))
        holder->currentGameMode = mode;
}

}  // namespace

void loadScene::LoadByIndex(int sceneIndex) {
    world().prefs().save();
    world().loadScene(sceneIndex);
}

void loadScene::LoadIfTutorial() {
    world().prefs().save();
    // Only a stored 1 counts as complete; otherwise the tutorial opens and the mode stays as it
    // was.
    if (savedData::readInt(world().prefs(), keys::tutComplete) == 1) {
        setMode(world(), GameMode::levelMode);
        world().loadScene(sceneIndex::game);
    } else {
        world().loadScene(sceneIndex::tutorial);
    }
}

void loadScene::LoadDefaultMode() {
    world().prefs().save();
    setMode(world(), GameMode::defaultMode);
    world().loadScene(sceneIndex::game);
}

}  // namespace vantor
