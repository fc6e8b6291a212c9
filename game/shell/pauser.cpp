/*
 * Moves the time scale, the paused flag and the menu together, so both the keys and the app shell
 * go through pause().
 */
#include "game/shell/pauser.h"

#include "engine/Input.h"
#include "engine/World.h"

namespace vantor {

void pauser::onEnable() {
    // Only the first enable resets the state; enabling again during a pause keeps the menu up.
    if (enabledOnce_) return;
    enabledOnce_ = true;
    paused = false;
    showMenu(false);
}

void pauser::onFrame() {
    const engine::Input& input = world().input();
    if (!input.keyPressed("escape") && !input.keyPressed("p")) return;
    // Resuming does not depend on the button being on show; pausing does.
    if (paused)
        unpause();
    else if (pauseButton && pauseButton->activeInHierarchy())
        pause();
}

void pauser::pause() {
    world().setTimeScale(0);
    paused = true;
    showMenu(true);
}

void pauser::unpause() {
    world().setTimeScale(1);
    paused = false;
    showMenu(false);
}

void pauser::showMenu(bool shown) {
    if (engine::Object* menu = pauseMenu.get()) menu->setActive(shown);
}

bool pauseRunningGame(engine::World& world) {
    for (pauser* p : world.findComponents<pauser>()) {
        if (!p->isActiveAndEnabled() || p->paused) continue;
        if (!p->pauseButton || !p->pauseButton->activeInHierarchy()) continue;
        p->pause();
        // Stops at the first pauser that qualifies.
        return true;
    }
    return false;
}

}  // namespace vantor
