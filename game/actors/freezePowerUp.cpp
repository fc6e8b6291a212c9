/*
 * Spins the pickup each frame until the character's touch triggers the freeze.
 */
#include "game/actors/freezePowerUp.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "game/actors/PickupContact.h"
#include "game/gameplay/GameController.h"

namespace vantor {

void freezePowerUp::onFrame() {
    // Its own position as centre means no travel; a 0.02 s frame turns it 1 degree.
    pickup::turnAbout(transform(), transform().position(),
                      pickup::kTurnDegreesPerSecond * world().time().deltaTime);
}

void freezePowerUp::onTriggerBegin(engine::Object& other) {
    if (!pickup::isPlayer(other)) return;
    pickup::reportCollected(world(), spawnRules::ItemKind::freeze);
    if (GameController* game = pickup::gameOf(world())) game->activateFreeze();
    object().destroy();
}

}  // namespace vantor
