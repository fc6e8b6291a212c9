#pragma once
// How an enemy chooses its next move from its offset to the character: the roll angle of the
// move (its direction) and, for the roller, which diagonal coordinate it watches to stop.

#include "engine/Math.h"

namespace vantor {

// Rolls, in degrees, under the Euler angles (270, 180, roll); the move goes along
// (-sin roll, 0, -cos roll).
namespace enemyRoll {
inline constexpr float upLeft = 135;
inline constexpr float upRight = -135;
inline constexpr float downLeft = 45;
inline constexpr float downRight = -45;
}  // namespace enemyRoll

struct EnemyMove {
    float roll = enemyRoll::upLeft;
    // The roller's axis: 1 compares the v = -x - z + 3 diagonal coordinates of roller and
    // character, 2 the u = x - z + 3 ones.
    int axis = 2;
    // When set, the move is a tie: `roll` or `tieRoll`, each with equal chance. A tie changes
    // the direction only, never the axis.
    bool tie = false;
    float tieRoll = enemyRoll::upLeft;
};

// diffX, diffZ: enemy position minus character position; enemyZ: the enemy's own z.
EnemyMove enemyMoveFor(float diffX, float diffZ, float enemyZ);

// The roll actually taken: `tieRoll` when the move is a tie and the coin came up true.
float chosenRoll(const EnemyMove& move, bool coin);

// The direction of a move with this roll, in the horizontal plane.
engine::Vec3 enemyMoveDirection(float roll);

}  // namespace vantor
