#include "game/actors/setCurBlock.h"

#include <array>

namespace vantor {

namespace {

struct Row {
    float z;          // the row's centre; its open band is z - 0.5 .. z + 0.5
    float firstX;     // centre of its leftmost block
    int firstNumber;  // number of its leftmost block
    int count;
};

// Back row first; within a row blocks stand two units apart, left to right.
constexpr std::array<Row, 5> kRows{{
    {3, 0, 1, 1},
    {2, -1, 2, 2},
    {1, -2, 4, 3},
    {0, -3, 7, 4},
    {-1, -4, 11, 5},
}};

bool insideOpen(float value, float centre) {
    return value > centre - 0.5f && value < centre + 0.5f;
}

}  // namespace

int setCurBlock(float x, float z) {
    for (const Row& row : kRows) {
        if (!insideOpen(z, row.z)) continue;
        for (int i = 0; i < row.count; ++i)
            if (insideOpen(x, row.firstX + 2.0f * i)) return row.firstNumber + i;
        return kNoBlock;
    }
    return kNoBlock;
}

engine::Vec3 blockCentre(int blockNumber) {
    for (const Row& row : kRows) {
        int i = blockNumber - row.firstNumber;
        if (i >= 0 && i < row.count) return {row.firstX + 2.0f * i, 0, row.z};
    }
    return {};
}

}  // namespace vantor
