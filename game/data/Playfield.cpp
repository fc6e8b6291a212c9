#include "game/data/Playfield.h"

#include <cmath>

namespace vantor::playfield {

namespace {

constexpr int firstBlockOfRow(int row) {
    return row * (row - 1) / 2 + 1;
}

bool insideOpen(float value, float centre) {
    return value > centre - 0.5f && value < centre + 0.5f;
}

}  // namespace

int setCurBlock(float x, float z) {
    // The row whose open band holds z, then the block of that row whose open band holds x.
    for (int row = 1; row <= rowCount; ++row) {
        int first = firstBlockOfRow(row);
        if (!insideOpen(z, blockCentres[static_cast<std::size_t>(first)].z)) continue;
        for (int n = first; n < first + row; ++n)
            if (insideOpen(x, blockCentres[static_cast<std::size_t>(n)].x)) return n;
        return noBlock;
    }
    return noBlock;
}

int blockAfterHop(int blockNumber, int dx, int dz) {
    if (!isBlock(blockNumber)) return noBlock;
    engine::Vec3 c = blockCentre(blockNumber);
    return setCurBlock(c.x + static_cast<float>(dx), c.z + static_cast<float>(dz));
}

bool areNeighbours(int a, int b) {
    if (!isBlock(a) || !isBlock(b)) return false;
    engine::Vec3 pa = blockCentre(a), pb = blockCentre(b);
    return std::fabs(pa.x - pb.x) == 1.0f && std::fabs(pa.z - pb.z) == 1.0f;
}

}  // namespace vantor::playfield
