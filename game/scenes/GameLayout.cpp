/*
 * Turns points on the playfield's plane into block numbers by row and column arithmetic, and finds
 * a hop's landing block by looking up the point it reaches.
 */
#include "game/scenes/GameLayout.h"

#include <cmath>

namespace vantor::layout {

namespace {

// The rows behind hold row * (row - 1) / 2 blocks, so row 4 starts at 6 + 1 = 7.
constexpr int firstBlockOfRow(int row) {
    return row * (row - 1) / 2 + 1;
}

}  // namespace

int blockAt(float x, float z) {
    // The row whose open band holds z, then the block whose open square holds x.
    float rowFromBack = 3.0f - z;  // 0 for the back row
    float nearestRow = std::round(rowFromBack);
    if (std::fabs(rowFromBack - nearestRow) >= 0.5f || nearestRow < 0 || nearestRow > 4) return 0;
    int row = static_cast<int>(nearestRow) + 1;
    float column = (x + static_cast<float>(row - 1)) / 2.0f;  // 0 for the leftmost block
    float nearestColumn = std::round(column);
    // Columns are two units apart, so doubling gives the offset in x; the gaps between blocks, and
    // their edges, give 0.
    if (std::fabs(column - nearestColumn) * 2.0f >= 0.5f) return 0;
    if (nearestColumn < 0 || nearestColumn >= static_cast<float>(row)) return 0;
    return firstBlockOfRow(row) + static_cast<int>(nearestColumn);
}

// From block 5 at (0, 1), a hop of (1, -1) reaches (1, 0): row 4, column 2, block 7 + 2 = 9.
int blockAfterHop(int blockNumber, int dx, int dz) {
    if (blockNumber < 1 || blockNumber > blockCount) return 0;
    engine::Vec3 c = blockCentre(blockNumber);
    return blockAt(c.x + static_cast<float>(dx), c.z + static_cast<float>(dz));
}

std::array<engine::Color, 10> blockPalette() {
    using engine::Color;
    return {Color::hex(0xff3b30), Color::hex(0xff9500), Color::hex(0xffe14d), Color::hex(0x8ee02a),
            Color::hex(0x1fd67a), Color::hex(0x19e0e0), Color::hex(0x2f8cff), Color::hex(0x8a5cff),
            Color::hex(0xe64dff), Color::hex(0xff5c9d)};
}

}  // namespace vantor::layout
