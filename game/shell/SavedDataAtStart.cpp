/*
 * Puts saved values right first, so the first-run check reads a repaired store; starting at game
 * (3) runs that check, splash (0) or title (1) skips it.
 */
#include "game/shell/SavedDataAtStart.h"

#include "engine/PreferenceStore.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/SavedData.h"
#include "game/shell/SceneIndex.h"

namespace vantor {

void prepareSavedData(engine::PreferenceStore& prefs, engine::Log& log, int firstScene) {
    savedData::repair(prefs, log);
    bool titleComesFirst = firstScene == sceneIndex::splash || firstScene == sceneIndex::title;
    if (!titleComesFirst && needsFirstRunSetup(prefs)) setUpFirstRun(prefs, log);
}

}  // namespace vantor
