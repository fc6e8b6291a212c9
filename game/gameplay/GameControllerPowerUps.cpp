// The controller's timed effects: double points, invincibility, rapid fire and freeze. A pickup
// starts one; the frame loop applies it every frame until its end time and blinks its label,
// faster and faster, in its last seconds.

#include <array>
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

void GameController::startEffect(TextToggle which) {
    // In TimedEffect order.
    static constexpr std::array<void (GameController::*)(), timedEffectKinds.size()> starts{
        &GameController::activateMultiplier, &GameController::activateInvincibility,
        &GameController::activateFreeze, &GameController::activateRapidFire};
    (this->*starts[static_cast<std::size_t>(which)])();
}

void GameController::activate(TextToggle which) {
    PowerUpTimers::Effect& e = powerUps[which];
    const TimedEffectKind& kind = PowerUpTimers::kindOf(which);
    bool restarted = e.active;
    e.active = true;
    gameparts::setShown(labels.effectLabel(which), true);
    int level = savedData::readInt(world().prefs(), kind.levelKey);
    // A second pickup starts the duration again from now; it does not add to it.
    if (std::optional<float> seconds = PowerUpTimers::duration(level))
        e.endTime = world().now() + *seconds;
    playPickupSound();
    events.emit(world().now(), "effect_started",
                {{"kind", std::string(kind.eventName)}, {"level", level}, {"restarted", restarted}});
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
    if (!powerUps[TextToggle::Multiplier].active) return;
    if (effectRunsOn(TextToggle::Multiplier)) {
        // A store without the key still doubles: 2 is the value the first run writes.
        progress.multiplier = savedData::readInt(world().prefs(), keys::multiplier, 2);
        blinkStep(TextToggle::Multiplier);
    } else {
        progress.multiplier = 1;
    }
}

void GameController::checkRapidFire() {
    if (!powerUps[TextToggle::RapidFire].active) return;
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
    if (!powerUps[TextToggle::Freeze].active) return;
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
    if (!powerUps[TextToggle::Invincible].active) return;
    playerController* pc = scene.playerObjectController.get();
    bool runs = effectRunsOn(TextToggle::Invincible);
    if (pc) pc->invincible = runs;
    setPlayerMaterial(runs ? scene.buffColor : scene.playerMat);
    if (runs) blinkStep(TextToggle::Invincible);
}

bool GameController::effectRunsOn(TextToggle which) {
    PowerUpTimers::Effect& e = powerUps[which];
    if (world().now() < e.endTime) return true;
    e.gate = true;
    gameparts::setShown(labels.effectLabel(which), false);
    e.active = false;
    events.emit(world().now(), "effect_ended",
                {{"kind", std::string(PowerUpTimers::kindOf(which).eventName)}});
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
    const PowerUpTimers::Effect& e = powerUps[which];
    float left = e.endTime - world().now();
    if (!(left < PowerUpTimers::blinkWindow) || !e.gate) return;
    if (const engine::Ref<engine::Text>& label = labels.effectLabel(which))
        label->object().setActive(!label->object().activeSelf());
    startRoutine(WaitSecondsForPowerup(which, left));
}

engine::Routine GameController::WaitSecondsForPowerup(TextToggle label, float t) {
    powerUps[label].gate = false;
    co_await engine::waitSeconds(PowerUpTimers::blinkWait(t));
    powerUps[label].gate = true;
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
