/*
 * Decides by tag what happens to an object leaving the trigger; unlisted tags are left alone.
 */
#include "game/actors/boundaryDestroy.h"

#include "engine/Transform.h"
#include "game/data/Playfield.h"

namespace vantor {

void boundaryDestroy::onTriggerEnd(engine::Object& other) {
    const std::string& tag = other.tag();
    if (tag == "powerUp") return;
    if (tag == "Enemy" || tag == "Player") {
        // The position is tested only at the moment of exit.
        if (playfield::boundaryKeeps.outside(other.transform().position())) other.destroy();
        return;
    }
    if (tag == "bullet") other.destroy();
}

}  // namespace vantor
