/*
 * Fixes a centre at start, circles it every frame, and on the player's touch reports the
 * collection, activates the effect and destroys itself.
 */
#include "game/actors/rapidFireRot.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "game/actors/PickupContact.h"
#include "game/gameplay/GameController.h"

namespace vantor {

void rapidFireRot::onStart() {
    // Taken once, because the circling moves the object and a centre recomputed from its position
    // would drift.
    point = transform().position() + engine::Vec3{pickup::kCircleOffset, 0, 0};
}

void rapidFireRot::onFrame() {
    pickup::turnAbout(transform(), point, pickup::kTurnDegreesPerSecond * world().time().deltaTime);
}

void rapidFireRot::onTriggerBegin(engine::Object& other) {
    if (!pickup::isPlayer(other)) return;
    pickup::reportCollected(world(), spawnRules::ItemKind::rapidFire);
    if (GameController* game = pickup::gameOf(world())) game->activateRapidFire();
    object().destroy();
}

}  // namespace vantor
