#include "game/actors/enemyMove.h"

#include <cmath>

namespace vantor {

namespace {

// Offsets this close to zero count as "in line" for the tie-breaks.
constexpr float kTieBand = 0.1f;
// An enemy below this z stands on the bottom row and must not hop further down.
constexpr float kBottomRowZ = -0.5f;

EnemyMove tieBetween(float roll, int axis, float other, bool tie) {
    return {roll, axis, tie, other};
}

}  // namespace

// The first matching row wins. Character up-left of the enemy: up-left; up-right: up-right;
// below: down-left or down-right, but an enemy on the bottom row goes up instead.
EnemyMove enemyMoveFor(float diffX, float diffZ, float enemyZ) {
    bool inColumn = std::fabs(diffX) < kTieBand;
    bool inRow = std::fabs(diffZ) < kTieBand;
    bool onBottomRow = enemyZ < kBottomRowZ;
    if (diffX >= 0 && diffZ <= 0)
        return tieBetween(enemyRoll::upLeft, 2, enemyRoll::upRight, inColumn);
    if (diffX < 0 && diffZ <= 0)
        return tieBetween(enemyRoll::upRight, 1, enemyRoll::upLeft, inColumn);
    if (diffX >= 0) {
        if (onBottomRow) return tieBetween(enemyRoll::upLeft, 2, enemyRoll::upLeft, false);
        return tieBetween(enemyRoll::downLeft, 1, enemyRoll::upLeft, inRow);
    }
    if (onBottomRow) return tieBetween(enemyRoll::upRight, 1, enemyRoll::upRight, false);
    return tieBetween(enemyRoll::downRight, 2, enemyRoll::downRight, false);
}

float chosenRoll(const EnemyMove& move, bool coin) {
    return move.tie && coin ? move.tieRoll : move.roll;
}

engine::Vec3 enemyMoveDirection(float roll) {
    float r = roll * engine::kDegToRad;
    return {-std::sin(r), 0, -std::cos(r)};
}

}  // namespace vantor
