#pragma once
// Where things stand in the game scene and how they look: the playfield's block centres, the
// character's start, the palette and the level-mode colours. The scene builder, the bot and
// the tests all read these, so the layout is written down once.

#include <array>

#include "engine/Math.h"

namespace vantor::layout {

inline constexpr int blockCount = 15;
inline constexpr float blockSide = 1.0f;
// The character stands at y 0.5 on the blocks' top surface.
inline constexpr float blockTop = 0.5f;
inline constexpr float blockCentreY = blockTop - blockSide / 2;

// Centres of blocks 1..15 (entry 0 stands for no block): five rows from the back (z 3) to the
// front (z -1), left to right; row r holds r blocks two units apart in x, centred on x 0.
inline constexpr std::array<engine::Vec3, blockCount + 1> blockCentres{{
    {0, blockCentreY, 0},
    {0, blockCentreY, 3},
    {-1, blockCentreY, 2},
    {1, blockCentreY, 2},
    {-2, blockCentreY, 1},
    {0, blockCentreY, 1},
    {2, blockCentreY, 1},
    {-3, blockCentreY, 0},
    {-1, blockCentreY, 0},
    {1, blockCentreY, 0},
    {3, blockCentreY, 0},
    {-4, blockCentreY, -1},
    {-2, blockCentreY, -1},
    {0, blockCentreY, -1},
    {2, blockCentreY, -1},
    {4, blockCentreY, -1},
}};

// Centre of block 1..15; any other number gives entry 0.
inline engine::Vec3 blockCentre(int blockNumber) {
    bool valid = blockNumber >= 1 && blockNumber <= blockCount;
    return blockCentres[static_cast<std::size_t>(valid ? blockNumber : 0)];
}
// The block whose open unit square holds (x, z), or 0.
int blockAt(float x, float z);
// The block one diagonal hop away from `blockNumber` by (dx, dz) = (+-1, +-1), or 0 when the
// hop leaves the playfield.
int blockAfterHop(int blockNumber, int dx, int dz);

inline constexpr engine::Vec3 startPosition{0, 0.5f, 3};
inline constexpr float startHeading = 225;  // faces down-left, towards the viewer

// The part of the plane the camera must show: the blocks' outer edges.
inline constexpr float playfieldMinX = -4.5f, playfieldMaxX = 4.5f;
inline constexpr float playfieldMinZ = -1.5f, playfieldMaxZ = 3.5f;

// Ten clearly distinct bright colours the endless mode walks through, level by level.
std::array<engine::Color, 10> blockPalette();
// The blocks' own two colours, used by the level mode on every level.
inline constexpr engine::Color levelModeUntouched = engine::Color::hex(0x7d8aa6);
inline constexpr engine::Color levelModeTouched = engine::Color::hex(0xffc83d);

}  // namespace vantor::layout
