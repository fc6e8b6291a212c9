#include "game/shell/DeleteSavedData.h"

#include "engine/World.h"

namespace vantor {

void DeleteSavedData::DeleteAllData() {
    world().prefs().deleteAll();
    // Saved before quitting, so the wipe holds on platforms that do not save the store on their
    // own at exit: the player was told the data is gone.
    world().prefs().save();
    world().platform().quit();
}

}  // namespace vantor
