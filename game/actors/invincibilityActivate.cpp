/*
 * On a trigger contact with the player, reports the collection, starts the effect and destroys the
 * pickup.
 */
#include "game/actors/invincibilityActivate.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "game/actors/PickupContact.h"
#include "game/gameplay/GameController.h"

namespace vantor {

void invincibilityActivate::onTriggerBegin(engine::Object& other) {
    if (!pickup::isPlayer(other)) return;
    pickup::reportCollected(world(), spawnRules::ItemKind::invincibility);
    // Without a controller the pickup is still reported and removed.
    if (GameController* game = pickup::gameOf(world())) game->activateInvincibility();
    object().destroy();
}

}  // namespace vantor
