/*
 * Ends the target at one bullet touch, whatever the bullet's damage.
 */
#include "game/actors/basicEnemy.h"

#include "engine/Transform.h"
#include "engine/World.h"

namespace vantor {

void basicEnemy::onTriggerBegin(engine::Object& other) {
    if (other.tag() != "bullet") return;
    other.destroy();
    engine::Vec3 at = transform().position();
    // Only x and z come from the target; the effect's height is fixed at 0.5.
    startPos = {at.x, 0.5f, at.z};
    if (effect) world().spawn(*effect, startPos, engine::Quat::identity());
    object().destroy();
}

}  // namespace vantor
