#pragma once
// The playfield's layout: the fifteen blocks, the block under a position, the hops between
// blocks, where the character starts and the volumes that bound play. The character, the
// spawner, the scene builders, the camera, the bot and the tests all read it from here.

#include <array>
#include <limits>

#include "engine/Math.h"
#include "game/data/HopDirection.h"

namespace vantor::playfield {

inline constexpr int blockCount = 15;
inline constexpr int rowCount = 5;
// The answer for "no block": off the playfield, on a square's edge or in a gap.
inline constexpr int noBlock = 0;

inline constexpr float blockSide = 1.0f;
// The character stands at y 0.5 on the blocks' top surface.
inline constexpr float blockTop = 0.5f;
inline constexpr float blockCentreY = blockTop - blockSide / 2;
// Each block's trigger: taller than the block so the character's feet (at its top) overlap it,
// narrower than a cell so only the block under the character does.
inline constexpr engine::Vec3 blockTriggerSize{0.9f, 1.2f, 0.9f};

// The row rule: row r (1 at the back, 5 at the front) lies at z 4 - r and holds blocks
// r(r-1)/2 + 1 .. r(r+1)/2, two units apart in x, left to right, centred on x 0. The numbering
// continues past the playfield: numbers below 1 carry the back row on to the left, numbers
// above 15 fill further rows in front.
constexpr engine::Vec3 rowRuleCentre(int blockNumber) {
    int row = 1;
    while (row * (row + 1) / 2 < blockNumber) ++row;
    int column = blockNumber - row * (row - 1) / 2 - 1;
    return {static_cast<float>(2 * column - (row - 1)), blockCentreY, static_cast<float>(4 - row)};
}

// Centres of blocks 1..15; the entry for noBlock is the origin of the plane.
inline constexpr std::array<engine::Vec3, blockCount + 1> blockCentres = [] {
    std::array<engine::Vec3, blockCount + 1> out{};
    out[noBlock] = {0, blockCentreY, 0};
    for (int n = 1; n <= blockCount; ++n) out[static_cast<std::size_t>(n)] = rowRuleCentre(n);
    return out;
}();

constexpr bool isBlock(int blockNumber) {
    return blockNumber >= 1 && blockNumber <= blockCount;
}

// Centre of block 1..15; any other number gives the noBlock entry.
constexpr engine::Vec3 blockCentre(int blockNumber) {
    return blockCentres[static_cast<std::size_t>(isBlock(blockNumber) ? blockNumber : noBlock)];
}

// Where the spawner puts a number that has no block object: the row rule for every number, so
// block 0 sits at (-2, 0, 3), one place left of block 1, not at the noBlock entry.
constexpr engine::Vec3 spawnerCentre(int blockNumber) {
    return rowRuleCentre(blockNumber);
}

// The block whose open unit square holds (x, z), or noBlock.
int setCurBlock(float x, float z);

// The block one diagonal hop (dx, dz) = (+-1, +-1) away, or noBlock when the hop leaves the
// playfield or does not start on a block.
int blockAfterHop(int blockNumber, int dx, int dz);
// Blocks one diagonal hop apart.
bool areNeighbours(int a, int b);

// The character starts on block 1, facing down-left, towards the viewer.
inline constexpr int startBlock = 1;
inline constexpr HopDirection startFacing = HopDirection::DownLeft;
inline constexpr engine::Vec3 startPosition{blockCentres[startBlock].x, blockTop,
                                            blockCentres[startBlock].z};
inline constexpr float startHeading = hopHeading(startFacing);

// The blocks' outer edges (the front row's ends and front, block 1's back): what the camera
// must show and the platform trigger covers.
inline constexpr int frontLeftBlock = blockCount - rowCount + 1, frontRightBlock = blockCount;
inline constexpr float minX = blockCentres[frontLeftBlock].x - blockSide / 2;
inline constexpr float maxX = blockCentres[frontRightBlock].x + blockSide / 2;
inline constexpr float minZ = blockCentres[frontRightBlock].z - blockSide / 2;
inline constexpr float maxZ = blockCentres[1].z + blockSide / 2;
inline constexpr float middleZ = (minZ + maxZ) / 2;

// The character falls once it crosses a side of the triangle whose slanted sides meet over the
// back edge at x 0 and pass the middle of each row's outer side, or the front edge.
constexpr bool pastLeftSide(engine::Vec3 p) {
    return p.z > p.x + maxZ;
}
constexpr bool pastRightSide(engine::Vec3 p) {
    return p.z > maxZ - p.x;
}
constexpr bool pastFrontEdge(engine::Vec3 p) {
    return p.z < minZ;
}

// With the teleporter, a fall off the left side behind the back row's centre line (z 3) brings
// the character back above block 13 (the front row's middle), where the portal ring lies.
constexpr bool inTeleportZone(engine::Vec3 p) {
    return p.x < 0 && p.z > 3;
}
inline constexpr float teleportArrivalZ = -1.1f;

// An axis-aligned volume; a position beyond any face (strictly) is outside.
struct Bounds {
    engine::Vec3 min, max;
    constexpr bool outside(engine::Vec3 p) const {
        return p.y < min.y || p.y > max.y || p.z < min.z || p.x > max.x || p.x < min.x ||
               p.z > max.z;
    }
};

inline constexpr float unbounded = std::numeric_limits<float>::infinity();

// An enemy outside this volume is killed by its own check.
inline constexpr Bounds enemyBounds{{-6, -10, -5}, {6, 10, 5}};

// The boundary trigger: bullets always go when they leave it; enemies and the character only
// when they leave it outside the square |x|, |z| <= 5 (at any height). The box reaches past
// that square on every side, above the highest hop and far below.
inline constexpr engine::Vec3 boundaryCentre{0, 1, 0};
inline constexpr engine::Vec3 boundarySize{11, 22, 11};
inline constexpr Bounds boundaryKeeps{{-5, -unbounded, -5}, {5, unbounded, 5}};

}  // namespace vantor::playfield
