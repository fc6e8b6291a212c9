// The controller's timed effects: double points, invincibility, rapid fire and freeze. A pickup
// starts one; the frame loop applies it every frame until its end time and blinks its label,
// faster and faster, in its last seconds.

#include <algorithm>
#include <string>

#include "engine/AudioSource.h"
#include "engine/MeshRenderer.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameControllerParts.h"

namespace vantor {

// One effect's parts of the controller's state.
struct GameController::Effect {
    const char* kind;  // its name in the event feed
    bool& active;
    float& endTime;
    engine::Ref<engine::Text>& label;
    bool& gate;
    const char* levelKey;
};

GameController::Effect GameController::effect(TextToggle which) {
    PowerUpTimers& p = powerUps;
    switch (which) {
        case TextToggle::Multiplier:
            return {"double_points",       p.multiplierActive,       p.multiplierEndTime,
                    labels.multiplierText, p.toggleDoublePointsText, keys::dpLv};
        case TextToggle::Invincible:
            return {"invincibility",        p.invActive, p.invEndTime, labels.invText,
                    p.toggleInvincibleText, keys::invLv};
        case TextToggle::Freeze:
            return {"freeze",          p.freezeActive,     p.freezeEndTime,
                    labels.freezeText, p.toggleFreezeText, keys::freezeLv};
        case TextToggle::RapidFire:
            break;
    }
    return {"rapid_fire",         p.rapidActive,         p.rapidEndTime,
            labels.rapidFireText, p.toggleRapidFireText, keys::rfLv};
}

float GameController::effectSecondsLeft(TextToggle which) {
    Effect e = effect(which);
    return e.active ? std::max(0.0f, e.endTime - world().now()) : 0.0f;
}

// ---------------------------------------------------------------- activation

void GameController::activateMultiplier() {
    activate(TextToggle::Multiplier);
}

void GameController::activateInvincibility() {
    activate(TextToggle::Invincible);
}

void GameController::activateRapidFire() {
    activate(TextToggle::RapidFire);
    // The next physics step fires at once. It comes before the next check, so the rapid rate
    // is set here too: that shot already schedules the next one 0.15 s on, not a normal
    // interval later.
    if (playerController* pc = scene.playerObjectController.get()) {
        pc->nextShot = 0;
        pc->fireRate = PowerUpTimers::rapidFireRate;
    }
}

void GameController::activateFreeze() {
    activate(TextToggle::Freeze);
    freezeEnemiesInIce();
}

void GameController::activate(TextToggle which) {
    Effect e = effect(which);
    bool restarted = e.active;
    e.active = true;
    gameparts::setShown(e.label, true);
    int level = savedData::readInt(world().prefs(), e.levelKey);
    // A second pickup starts the duration again from now; it does not add to it.
    if (std::optional<float> seconds = PowerUpTimers::duration(level))
        e.endTime = world().now() + *seconds;
    playPickupSound();
    events.emit(world().now(), "effect_started",
                {{"kind", std::string(e.kind)}, {"level", level}, {"restarted", restarted}});
}

void GameController::playPickupSound() {
    auto& sounds = scene.sounds;
    if (sounds.empty() || !sounds[0]) return;
    // Whatever the effects source holds: during the level-up rainbow, the level-up sound.
    sounds[0]->loop = false;
    sounds[0]->play();
}

// ---------------------------------------------------------------- the per-frame check

void GameController::CheckPowerUpsActive() {
    checkMultiplier();
    checkRapidFire();
    checkFreeze();
    checkInvincibility();
}

void GameController::checkMultiplier() {
    if (!powerUps.multiplierActive) return;
    if (effectRunsOn(TextToggle::Multiplier)) {
        // A store without the key still doubles: 2 is the value the first run writes.
        progress.multiplier = savedData::readInt(world().prefs(), keys::multiplier, 2);
        blinkStep(TextToggle::Multiplier);
    } else {
        progress.multiplier = 1;
    }
}

void GameController::checkRapidFire() {
    if (!powerUps.rapidActive) return;
    playerController* pc = scene.playerObjectController.get();
    if (effectRunsOn(TextToggle::RapidFire)) {
        if (pc) pc->fireRate = PowerUpTimers::rapidFireRate;
        blinkStep(TextToggle::RapidFire);
    } else if (pc) {
        pc->fireRate =
            playerController::normalFireRate(savedData::readInt(world().prefs(), keys::frLv));
    }
}

void GameController::checkFreeze() {
    if (!powerUps.freezeActive) return;
    if (effectRunsOn(TextToggle::Freeze)) {
        // Every frame, so that enemies spawned during the freeze are frozen too.
        freezeEnemiesInIce();
        blinkStep(TextToggle::Freeze);
    } else {
        // The ice goes with the effect even when a prompt or a lost life still holds them.
        for (auto& controller : roster.enemyControllers)
            if (controller) controller->thaw();
        releaseEnemies();
    }
}

void GameController::checkInvincibility() {
    if (!powerUps.invActive) return;
    playerController* pc = scene.playerObjectController.get();
    bool runs = effectRunsOn(TextToggle::Invincible);
    if (pc) pc->invincible = runs;
    setPlayerMaterial(runs ? scene.buffColor : scene.playerMat);
    if (runs) blinkStep(TextToggle::Invincible);
}

bool GameController::effectRunsOn(TextToggle which) {
    Effect e = effect(which);
    if (world().now() < e.endTime) return true;
    e.gate = true;
    gameparts::setShown(e.label, false);
    e.active = false;
    events.emit(world().now(), "effect_ended", {{"kind", std::string(e.kind)}});
    return false;
}

void GameController::setPlayerMaterial(const engine::MaterialRef& material) {
    playerController* pc = scene.playerObjectController.get();
    if (pc && pc->MeshRenderer && material) pc->MeshRenderer->setSharedMaterial(material);
}

// ---------------------------------------------------------------- blinking

// In the last seconds of an effect its label flips once per open gate; the routine below keeps
// the gate closed for a while that shrinks with the time left.
void GameController::blinkStep(TextToggle which) {
    Effect e = effect(which);
    float left = e.endTime - world().now();
    if (!(left < PowerUpTimers::blinkWindow) || !e.gate) return;
    if (e.label) e.label->object().setActive(!e.label->object().activeSelf());
    startRoutine(WaitSecondsForPowerup(which, left));
}

engine::Routine GameController::WaitSecondsForPowerup(TextToggle label, float t) {
    effect(label).gate = false;
    co_await engine::waitSeconds(PowerUpTimers::blinkWait(t));
    effect(label).gate = true;
}

// ---------------------------------------------------------------- holding the enemies

bool GameController::enemiesHeld() const {
    return powerUps.freezeActive || tutorial.tutorialActive || progress.lifeMethodRunning;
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
