/*
 * Empties the preference store and saves it in the same call.
 */
#include "game/shell/resetPP.h"

#include "engine/World.h"

namespace vantor {

void resetPP::reset() {
    world().prefs().deleteAll();
    world().prefs().save();
}

}  // namespace vantor
