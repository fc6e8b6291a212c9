/*
 * Turns the player's touch into a saved count, a collection report and a robot in the box's place.
 */
#include "game/actors/weaponBox.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "game/actors/PickupContact.h"
#include "game/data/Playfield.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"

namespace vantor {

void weaponBox::onTriggerBegin(engine::Object& other) {
    if (!pickup::isPlayer(other)) return;
    savedData::addInt(world().prefs(), keys::ACH_RobVal);
    pickup::reportCollected(world(), spawnRules::ItemKind::weaponBox);
    engine::Vec3 at = transform().position();
    // With no robot template set, the touch still counts and removes the box, but nothing spawns
    // and no event goes out.
    if (robot) {
        world().spawn(*robot, at, robot->rotation);
        if (GameController* game = pickup::gameOf(world()))
            game->events.emit(world().now(), "robot_spawned",
                              {{"block", playfield::setCurBlock(at.x, at.z)}});
    }
    object().destroy();
}

}  // namespace vantor
