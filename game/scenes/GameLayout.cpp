#include "game/scenes/GameLayout.h"

#include <cmath>

namespace vantor::layout {

namespace {

struct Row {
    float z;
    int firstBlock;
    int count;
};

// Row r holds r blocks, two units apart in x and centred on x 0.
constexpr std::array<Row, 5> rows{{{3, 1, 1}, {2, 2, 2}, {1, 4, 3}, {0, 7, 4}, {-1, 11, 5}}};

}  // namespace

engine::Vec3 blockCentre(int blockNumber) {
    for (const Row& row : rows) {
        int column = blockNumber - row.firstBlock;
        if (column >= 0 && column < row.count) {
            float x = static_cast<float>(2 * column - (row.count - 1));
            return {x, blockCentreY, row.z};
        }
    }
    return {0, blockCentreY, 0};
}

int blockAt(float x, float z) {
    for (int n = 1; n <= blockCount; ++n) {
        engine::Vec3 c = blockCentre(n);
        if (std::fabs(x - c.x) < 0.5f && std::fabs(z - c.z) < 0.5f) return n;
    }
    return 0;
}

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
