/*
 * Steps the pickup round a fixed centre each frame and, on the player's touch, hands out its
 * reward and removes it.
 */
#include "game/actors/rotator.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "game/actors/PickupContact.h"
#include "game/gameplay/GameController.h"

namespace vantor {

void rotator::onStart() {
    point = transform().position() + engine::Vec3{pickup::kCircleOffset, 0, 0};
}

void rotator::onFrame() {
    pickup::turnAbout(transform(), point, pickup::kTurnDegreesPerSecond * world().time().deltaTime);
}

void rotator::onTriggerBegin(engine::Object& other) {
    if (!pickup::isPlayer(other)) return;
    pickup::reportCollected(world(), item);
    // Without a controller only the effect is skipped; the report and the removal still happen.
    if (GameController* game = pickup::gameOf(world())) game->startEffect(effect);
    object().destroy();
}

}  // namespace vantor
