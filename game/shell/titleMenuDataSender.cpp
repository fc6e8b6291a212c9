/*
 * Keeps the object that wins its world's single claim alive across scenes; a loser returns first.
 */
#include "game/shell/titleMenuDataSender.h"

#include "engine/Object.h"

namespace vantor {

void titleMenuDataSender::onCreate() {
    if (!claimInstance(*this)) return;
    object().keepAcrossScenes();
}

}  // namespace vantor
