#pragma once
// The block number (1 to 15) whose open unit square holds a playfield position, or 0 when the
// position lies on a boundary, between two blocks of a row or off the playfield.

#include "engine/Math.h"

namespace vantor {

inline constexpr int kNoBlock = 0;

int setCurBlock(float x, float z);

// Centre of block n (1 to 15) in the horizontal plane (y is 0); {0, 0, 0} for any other n.
engine::Vec3 blockCentre(int blockNumber);

}  // namespace vantor
