#include "game/data/Playfield.h"

#include <array>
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

namespace {

int computeHop(int blockNumber, int dx, int dz) {
    engine::Vec3 c = blockCentre(blockNumber);
    return setCurBlock(c.x + static_cast<float>(dx), c.z + static_cast<float>(dz));
}

// The four diagonal hops of every block, worked out once: the bot asks for them many times a
// frame.
using HopTable = std::array<std::array<int, 4>, blockCount + 1>;
const HopTable& hopTable() {
    static const HopTable table = [] {
        HopTable t{};
        for (int n = 1; n <= blockCount; ++n)
            for (int d = 0; d < 4; ++d)
                t[static_cast<std::size_t>(n)][static_cast<std::size_t>(d)] =
                    computeHop(n, d & 1 ? 1 : -1, d & 2 ? 1 : -1);
        return t;
    }();
    return table;
}

}  // namespace

int blockAfterHop(int blockNumber, int dx, int dz) {
    if (!isBlock(blockNumber)) return noBlock;
    bool diagonal = (dx == 1 || dx == -1) && (dz == 1 || dz == -1);
    if (!diagonal) return computeHop(blockNumber, dx, dz);
    int d = (dx > 0 ? 1 : 0) | (dz > 0 ? 2 : 0);
    return hopTable()[static_cast<std::size_t>(blockNumber)][static_cast<std::size_t>(d)];
}

bool areNeighbours(int a, int b) {
    if (!isBlock(a) || !isBlock(b)) return false;
    engine::Vec3 pa = blockCentre(a), pb = blockCentre(b);
    return std::fabs(pa.x - pb.x) == 1.0f && std::fabs(pa.z - pb.z) == 1.0f;
}

}  // namespace vantor::playfield
