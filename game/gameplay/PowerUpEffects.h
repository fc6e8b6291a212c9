#pragma once
// The timed effects at work: starts one on a pickup (a second pickup restarts it from now),
// applies each running one every frame until its end time, blinks its label faster and faster
// in its last seconds, and ends it. The state it works on is the controller's `powerUps`.

#include "engine/Material.h"
#include "engine/Routine.h"
#include "game/gameplay/PowerUpTimers.h"

namespace vantor {

class GameController;

class PowerUpEffects {
public:
    explicit PowerUpEffects(GameController& game) : game_(game) {}
    PowerUpEffects(const PowerUpEffects&) = delete;
    PowerUpEffects& operator=(const PowerUpEffects&) = delete;

    void activate(TimedEffect which);
    // The seconds a running effect has left; 0 when it is not running.
    float secondsLeft(TimedEffect which) const;
    // The frame loop's check of every running effect.
    void checkAll();

private:
    void startRapidFire();
    void checkMultiplier();
    void checkRapidFire();
    void checkFreeze();
    void checkInvincibility();
    // Whether the effect runs on this frame; ends it (gate, label, event) once its time is up.
    bool runsOn(TimedEffect which);
    void blinkStep(TimedEffect which);
    engine::Routine WaitSecondsForPowerup(TimedEffect label, float t);
    void playPickupSound();
    void setPlayerMaterial(const engine::MaterialRef& material);

    GameController& game_;
};

}  // namespace vantor
