#include "game/gameplay/PowerUpEffects.h"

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

void PowerUpEffects::activate(TimedEffect which) {
    GameController& g = game_;
    PowerUpTimers::Effect& e = g.powerUps[which];
    const TimedEffectKind& kind = PowerUpTimers::kindOf(which);
    bool restarted = e.active;
    e.active = true;
    gameparts::setShown(g.labels.effectLabel(which), true);
    int level = savedData::readInt(g.world().prefs(), kind.levelKey);
    // A second pickup starts the duration again from now; it does not add to it.
    if (std::optional<float> seconds = PowerUpTimers::duration(level))
        e.endTime = g.world().now() + *seconds;
    playPickupSound();
    g.events.emit(
        g.world().now(), "effect_started",
        {{"kind", std::string(kind.eventName)}, {"level", level}, {"restarted", restarted}});
    if (which == TimedEffect::RapidFire) startRapidFire();
    if (which == TimedEffect::Freeze) g.roster.freezeAllInIce(g.scene.frozenColor);
}

void PowerUpEffects::startRapidFire() {
    // The next physics step fires at once. It comes before the next check, so the rapid rate
    // is set here too: that shot already schedules the next one 0.15 s on, not a normal
    // interval later.
    if (playerController* pc = game_.scene.playerObjectController.get()) {
        pc->nextShot = 0;
        pc->fireRate = PowerUpTimers::rapidFireRate;
    }
}

void PowerUpEffects::playPickupSound() {
    GameController& g = game_;
    auto& sounds = g.scene.sounds;
    if (sounds.empty() || !sounds[0]) return;
    // Whatever the effects source holds: during the level-up rainbow, the level-up sound.
    sounds[0]->loop = false;
    sounds[0]->play();
}

float PowerUpEffects::secondsLeft(TimedEffect which) const {
    const PowerUpTimers::Effect& e = game_.powerUps[which];
    return e.active ? std::max(0.0f, e.endTime - game_.world().now()) : 0.0f;
}

// ---------------------------------------------------------------- the per-frame check

void PowerUpEffects::checkAll() {
    checkMultiplier();
    checkRapidFire();
    checkFreeze();
    checkInvincibility();
}

void PowerUpEffects::checkMultiplier() {
    GameController& g = game_;
    if (!g.powerUps[TimedEffect::Multiplier].active) return;
    if (runsOn(TimedEffect::Multiplier)) {
        // A store without the key still doubles: 2 is the value the first run writes.
        g.progress.multiplier = savedData::readInt(g.world().prefs(), keys::multiplier, 2);
        blinkStep(TimedEffect::Multiplier);
    } else {
        g.progress.multiplier = 1;
    }
}

void PowerUpEffects::checkRapidFire() {
    GameController& g = game_;
    if (!g.powerUps[TimedEffect::RapidFire].active) return;
    playerController* pc = g.scene.playerObjectController.get();
    if (runsOn(TimedEffect::RapidFire)) {
        if (pc) pc->fireRate = PowerUpTimers::rapidFireRate;
        blinkStep(TimedEffect::RapidFire);
    } else if (pc) {
        pc->fireRate =
            playerController::normalFireRate(savedData::readInt(g.world().prefs(), keys::frLv));
    }
}

void PowerUpEffects::checkFreeze() {
    GameController& g = game_;
    if (!g.powerUps[TimedEffect::Freeze].active) return;
    if (runsOn(TimedEffect::Freeze)) {
        // Every frame, so that enemies spawned during the freeze are frozen too.
        g.roster.freezeAllInIce(g.scene.frozenColor);
        blinkStep(TimedEffect::Freeze);
    } else {
        // The ice goes with the effect even when a prompt or a lost life still holds them.
        for (auto& controller : g.roster.enemyControllers)
            if (controller) controller->thaw();
        g.releaseEnemies();
    }
}

void PowerUpEffects::checkInvincibility() {
    GameController& g = game_;
    if (!g.powerUps[TimedEffect::Invincible].active) return;
    playerController* pc = g.scene.playerObjectController.get();
    bool runs = runsOn(TimedEffect::Invincible);
    if (pc) pc->invincible = runs;
    setPlayerMaterial(runs ? g.scene.buffColor : g.scene.playerMat);
    if (runs) blinkStep(TimedEffect::Invincible);
}

bool PowerUpEffects::runsOn(TimedEffect which) {
    GameController& g = game_;
    PowerUpTimers::Effect& e = g.powerUps[which];
    if (g.world().now() < e.endTime) return true;
    e.gate = true;
    gameparts::setShown(g.labels.effectLabel(which), false);
    e.active = false;
    g.events.emit(g.world().now(), "effect_ended",
                  {{"kind", std::string(PowerUpTimers::kindOf(which).eventName)}});
    return false;
}

void PowerUpEffects::setPlayerMaterial(const engine::MaterialRef& material) {
    GameController& g = game_;
    playerController* pc = g.scene.playerObjectController.get();
    if (pc && pc->MeshRenderer && material) pc->MeshRenderer->setSharedMaterial(material);
}

// ---------------------------------------------------------------- blinking

// In the last seconds of an effect its label flips once per open gate; the routine below keeps
// the gate closed for a while that shrinks with the time left.
void PowerUpEffects::blinkStep(TimedEffect which) {
    GameController& g = game_;
    const PowerUpTimers::Effect& e = g.powerUps[which];
    float left = e.endTime - g.world().now();
    if (!(left < PowerUpTimers::blinkWindow) || !e.gate) return;
    if (const engine::Ref<engine::Text>& label = g.labels.effectLabel(which))
        label->object().setActive(!label->object().activeSelf());
    g.startRoutine(WaitSecondsForPowerup(which, left));
}

engine::Routine PowerUpEffects::WaitSecondsForPowerup(TimedEffect label, float t) {
    GameController& g = game_;
    g.powerUps[label].gate = false;
    co_await engine::waitSeconds(PowerUpTimers::blinkWait(t));
    g.powerUps[label].gate = true;
}

}  // namespace vantor
