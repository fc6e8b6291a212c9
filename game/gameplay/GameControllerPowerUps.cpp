// The controller's timed effects, as the pickups call them (the work is PowerUpEffects'), and
// the holds on the enemies that the freeze, a tutorial prompt and the ready/go sequence share.

#include <algorithm>

#include "engine/World.h"
#include "game/actors/enemyController.h"
#include "game/gameplay/GameController.h"

namespace vantor {

// ---------------------------------------------------------------- the effects' operations

float GameController::effectSecondsLeft(TextToggle which) {
    const PowerUpTimers::Effect& e = powerUps[which];
    return e.active ? std::max(0.0f, e.endTime - world().now()) : 0.0f;
}

void GameController::activateMultiplier() {
    effects.activate(TextToggle::Multiplier);
}

void GameController::activateInvincibility() {
    effects.activate(TextToggle::Invincible);
}

void GameController::activateRapidFire() {
    effects.activate(TextToggle::RapidFire);
}

void GameController::activateFreeze() {
    effects.activate(TextToggle::Freeze);
}

void GameController::startEffect(TextToggle which) {
    effects.activate(which);
}

// ---------------------------------------------------------------- holding the enemies

bool GameController::enemiesHeld() const {
    return powerUps[TextToggle::Freeze].active || tutorial.tutorialActive || progress.lifeMethodRunning;
}

void GameController::freezeEnemies() {
    for (auto& controller : roster.enemyControllers)
        if (controller) controller->freezeEnemy();
}

// The freeze effect's hold, which also shows the ice; a prompt's hold does not.
void GameController::freezeEnemiesInIce() {
    for (auto& controller : roster.enemyControllers) {
        if (!controller) continue;
        controller->freezeEnemy();
        controller->showIce(scene.frozenColor);
    }
}

// The freeze, a tutorial prompt and the ready/go sequence each hold the enemies; whichever
// ends last lets them go, so that one ending never releases enemies another still holds.
void GameController::releaseEnemies() {
    dropDeadEnemies();
    if (enemiesHeld()) return;
    for (auto& controller : roster.enemyControllers)
        if (controller) controller->unFreezeEnemy();
}

}  // namespace vantor
