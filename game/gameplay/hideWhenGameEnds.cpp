/*
 * Finds the game controller by its tag unless the scene has set it, then checks each frame and
 * deactivates its own object once gameEnded is true.
 */
#include "game/gameplay/hideWhenGameEnds.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "game/gameplay/GameController.h"

namespace vantor {

void hideWhenGameEnds::onStart() {
    if (gc) return;
    if (engine::Object* holder = world().findWithTag("GameController"))
        gc = holder->get<GameController>();
}

void hideWhenGameEnds::onFrame() {
    if (gc && gc->progress.gameEnded) object().setActive(false);
}

}  // namespace vantor
