// Stand-ins for the four timed-effect operations: they only count the calls (PowerUpStubs.h).

#include "game/gameplay/PowerUpStubs.h"

#include "game/gameplay/GameController.h"

namespace vantor {

powerUpStubs::Calls& powerUpStubs::calls() {
    static Calls counted;
    return counted;
}

void GameController::activateMultiplier() {
    ++powerUpStubs::calls().multiplier;
}

void GameController::activateInvincibility() {
    ++powerUpStubs::calls().invincibility;
}

void GameController::activateRapidFire() {
    ++powerUpStubs::calls().rapidFire;
}

void GameController::activateFreeze() {
    ++powerUpStubs::calls().freeze;
}

}  // namespace vantor
