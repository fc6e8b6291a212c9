/*
 * Checks the geometry of a triangular field of 15 unit blocks, standing in five rows with one more
 * block in each row towards the front. The first tests tie block numbers to centres in both
 * directions; later ones build on that pair, using blockCentre to place probe points and
 * setCurBlock to read back which block a point is on. Hops, edges, falling and the outer volumes
 * are then compared with hand-written tables, so a change to the layout has to be made in those
 * tables as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "game/data/Playfield.h"
#include "game/gameplay/GameController.h"

namespace vantor::playfield {
namespace {

using engine::Vec3;

// The game controller keeps one slot per block.
static_assert(GameController::NUM_BLOCKS == blockCount);

// A point on the ground plane and the block number expected there, with 0 where no block holds the
// point.
struct BlockCase {
    float x, z;
    int block;
};

// The instantiated cases run under prefixed names such as BlockCentres/BlockNumber, so the plain
// TESTs below that reuse the name form a separate suite and don't clash with this fixture class.
class BlockNumber : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockNumber, OfPosition) {
    const BlockCase& c = GetParam();
    EXPECT_EQ(setCurBlock(c.x, c.z), c.block) << "at x " << c.x << ", z " << c.z;
}

// Row k from the back lies at z = 4 - k and starts at x = 1 - k, with 2 between centres. Block 8
// is the second of row 4, so x is -3 + 2 = -1 and z is 0.
INSTANTIATE_TEST_SUITE_P(
    BlockCentres, BlockNumber,
    ::testing::Values(BlockCase{0, 3, 1}, BlockCase{-1, 2, 2}, BlockCase{1, 2, 3},
                      BlockCase{-2, 1, 4}, BlockCase{0, 1, 5}, BlockCase{2, 1, 6},
                      BlockCase{-3, 0, 7}, BlockCase{-1, 0, 8}, BlockCase{1, 0, 9},
                      BlockCase{3, 0, 10}, BlockCase{-4, -1, 11}, BlockCase{-2, -1, 12},
                      BlockCase{0, -1, 13}, BlockCase{2, -1, 14}, BlockCase{4, -1, 15}));

// Anywhere inside the open square counts, up to just short of its edges.
INSTANTIATE_TEST_SUITE_P(InsideTheSquares, BlockNumber,
                         ::testing::Values(BlockCase{0.49f, 3.49f, 1}, BlockCase{-0.49f, 2.51f, 1},
                                           BlockCase{-1.49f, 1.51f, 2}, BlockCase{0.51f, 2.49f, 3},
                                           BlockCase{4.49f, -1.49f, 15},
                                           BlockCase{-4.49f, -0.51f, 11}));

// Boundaries, gaps between the blocks of a row, the air between rows and off the playfield.
INSTANTIATE_TEST_SUITE_P(
    NoBlock, BlockNumber,
    ::testing::Values(BlockCase{0.5f, 3, 0}, BlockCase{-0.5f, 3, 0}, BlockCase{0, 2.5f, 0},
                      BlockCase{0, 3.5f, 0}, BlockCase{0, 2, 0}, BlockCase{-1.5f, 2, 0},
                      BlockCase{-0.5f, 2, 0}, BlockCase{-1, 1, 0}, BlockCase{1, 1, 0},
                      BlockCase{-0.5f, 0.5f, 0}, BlockCase{0, 0, 0}, BlockCase{2, 0, 0},
                      BlockCase{-3.5f, -1, 0}, BlockCase{0, -1.5f, 0}, BlockCase{0, -2, 0},
                      BlockCase{5, -1, 0}, BlockCase{1, 3, 0}, BlockCase{0, 4, 0}));

TEST(BlockCentre, RoundTripsEveryBlockAndRejectsOthers) {
    for (int n = 1; n <= 15; ++n) {
        Vec3 c = blockCentre(n);
        EXPECT_EQ(setCurBlock(c.x, c.z), n);
    }
    // Numbers outside 1 to 15 give the zero vector. That point lies in the gap between blocks 8
    // and 9, so looking it up again gives no block rather than a wrong one.
    EXPECT_EQ(blockCentre(0), (Vec3{}));
    EXPECT_EQ(blockCentre(16), (Vec3{}));
    EXPECT_EQ(blockCentre(-3), blockCentre(noBlock));
}

TEST(BlockCentre, RowByRowFromTheBack) {
    // Both ends of each row are listed, plus the middle of the front row. Coordinates are whole
    // numbers, which floats hold exactly, so comparing with equality is sound.
    std::map<int, Vec3> expected{{1, {0, 0, 3}},   {2, {-1, 0, 2}},   {3, {1, 0, 2}},
                                 {4, {-2, 0, 1}},  {6, {2, 0, 1}},    {7, {-3, 0, 0}},
                                 {10, {3, 0, 0}},  {11, {-4, 0, -1}}, {12, {-2, 0, -1}},
                                 {13, {0, 0, -1}}, {15, {4, 0, -1}}};
    for (auto [block, centre] : expected) EXPECT_EQ(blockCentre(block), centre) << block;
}

// The spawner's place for a number agrees with the blocks on 1..15 and follows the row rule
// past them, where the block table answers with its noBlock entry instead.
TEST(SpawnerCentre, MatchesTheBlocksAndCarriesTheRowRuleBeyond) {
    for (int n = 1; n <= blockCount; ++n) EXPECT_EQ(spawnerCentre(n), blockCentre(n)) << n;
    // Numbers below 1 continue row 1 to the left in steps of 2, so 0 is at x -2 and -1 at x -4.
    // Number 16 opens a sixth row at z -2, whose first x is -5.
    std::map<int, Vec3> beyond{{0, {-2, 0, 3}}, {-1, {-4, 0, 3}}, {16, {-5, 0, -2}}};
    for (auto [n, centre] : beyond) EXPECT_EQ(spawnerCentre(n), centre) << n;
}

// Within a few float steps of a square's edge the answer must follow the open square exactly:
// on the edge is no block, the next float inwards is the block.
TEST(BlockNumber, EdgesHoldToTheLastFloat) {
    for (int n = 1; n <= blockCount; ++n) {
        Vec3 c = blockCentre(n);
        for (float side : {-0.5f, 0.5f}) {
            // Centres are whole numbers, so adding a half is exact and the probe sits precisely on
            // the edge. For block 1 the right edge is 0.5 and the next float towards the centre is
            // about 0.49999997.
            float ex = c.x + side, ez = c.z + side;
            float inX = std::nextafter(ex, c.x), inZ = std::nextafter(ez, c.z);
            EXPECT_EQ(setCurBlock(ex, c.z), noBlock) << n << " x edge " << ex;
            EXPECT_EQ(setCurBlock(c.x, ez), noBlock) << n << " z edge " << ez;
            EXPECT_EQ(setCurBlock(inX, c.z), n) << n << " x " << inX;
            EXPECT_EQ(setCurBlock(c.x, inZ), n) << n << " z " << inZ;
            EXPECT_EQ(setCurBlock(inX, inZ), n) << n << " corner " << inX << ", " << inZ;
        }
    }
}

// The lookup agrees with the plain rule: the block whose open unit square holds the point.
TEST(BlockNumber, AgreesWithTheOpenSquaresOnAGrid) {
    // The grid reaches 0.7 past the playfield on all four sides. Counting in whole tenths avoids
    // the drift of adding 0.1 repeatedly, and 5 / 10 gives exactly 0.5, so edge points are really
    // hit.
    for (int ix = -52; ix <= 52; ++ix)
        for (int iz = -22; iz <= 42; ++iz) {
            float x = static_cast<float>(ix) / 10, z = static_cast<float>(iz) / 10;
            int expected = 0;
            for (int n = 1; n <= 15; ++n) {
                Vec3 c = blockCentre(n);
                // The open squares don't overlap, so at most one block matches and the loop needs
                // no early exit.
                if (std::fabs(x - c.x) < 0.5f && std::fabs(z - c.z) < 0.5f) expected = n;
            }
            // ASSERT stops at the first mismatch; otherwise a broken lookup could report thousands
            // of the 6825 points.
            ASSERT_EQ(setCurBlock(x, z), expected) << x << ", " << z;
        }
}

TEST(Hops, NeighbourSets) {
    // A block in row k touches n + k and n + k + 1 in the next row: block 5 in row 3 leads to 8
    // and 9. The table lists each pair from both ends, so it also proves the relation symmetric.
    std::map<int, std::set<int>> expected{
        {1, {2, 3}},         {2, {1, 4, 5}},    {3, {1, 5, 6}},   {4, {2, 7, 8}},
        {5, {2, 3, 8, 9}},   {6, {3, 9, 10}},   {7, {4, 11, 12}}, {8, {4, 5, 12, 13}},
        {9, {5, 6, 13, 14}}, {10, {6, 14, 15}}, {11, {7}},        {12, {7, 8}},
        {13, {8, 9}},        {14, {9, 10}},     {15, {10}}};
    for (auto& [block, neighbours] : expected) {
        std::set<int> found;
        for (int other = 1; other <= 15; ++other)
            if (areNeighbours(block, other)) found.insert(other);
        // Comparing whole sets catches extra neighbours as well as missing ones.
        EXPECT_EQ(found, neighbours) << "block " << block;
    }
    EXPECT_FALSE(areNeighbours(noBlock, 2));
    EXPECT_FALSE(areNeighbours(1, noBlock));
}

// The four diagonal hops from a block land exactly on its neighbours, each on its own one.
TEST(Hops, DiagonalHopsReachTheNeighbours) {
    // Block 1 is at (0, 3), so a step of (-1, -1) ends at (-1, 2), the centre of block 2. The step
    // (1, 1) ends at (1, 4), behind the last row, and gives 0.
    EXPECT_EQ(blockAfterHop(1, -1, -1), 2);
    EXPECT_EQ(blockAfterHop(1, 1, 1), 0);
    EXPECT_EQ(blockAfterHop(13, -1, 1), 8);
    EXPECT_EQ(blockAfterHop(15, 1, -1), 0);
    for (int a = 1; a <= blockCount; ++a) {
        std::set<int> reached;
        for (int dx : {-1, 1})
            for (int dz : {-1, 1})
                if (int b = blockAfterHop(a, dx, dz); b != noBlock) {
                    EXPECT_TRUE(areNeighbours(a, b)) << a << " -> " << b;
                    // The second member of insert's result is false when the block was already in
                    // the set, which reveals two directions ending on the same block.
                    EXPECT_TRUE(reached.insert(b).second) << a << " -> " << b << " twice";
                }
        // Together with the check above this makes the match complete: a neighbour that none of
        // the four hops reaches fails here.
        for (int b = 1; b <= blockCount; ++b)
            EXPECT_EQ(reached.count(b) == 1, areNeighbours(a, b)) << a << ", " << b;
    }
    EXPECT_EQ(blockAfterHop(noBlock, 1, 1), noBlock);
    EXPECT_EQ(blockAfterHop(16, -1, 1), noBlock);
}

TEST(Start, StandsOnTheStartBlocksTop) {
    EXPECT_EQ(startPosition, (Vec3{0, 0.5f, 3}));
    EXPECT_EQ(setCurBlock(startPosition.x, startPosition.z), startBlock);
    EXPECT_EQ(startPosition.y, blockTop);
    // The heading is pinned both as a number and through hopHeading, so changing the facing or the
    // conversion alone is noticed.
    EXPECT_EQ(startHeading, 225);
    EXPECT_EQ(startHeading, hopHeading(startFacing));
}

// The outer edges are the extreme blocks' sides, and every block lies within them.
TEST(Edges, FrameEveryBlock) {
    // The front row's end blocks have centres at x -4 and 4, and half a side more gives 4.5. In
    // depth the centres run from -1 to 3, so the edges are -1.5 and 3.5, with their middle at 1.
    EXPECT_EQ(minX, -4.5f);
    EXPECT_EQ(maxX, 4.5f);
    EXPECT_EQ(minZ, -1.5f);
    EXPECT_EQ(maxZ, 3.5f);
    EXPECT_EQ(middleZ, 1);
    for (int n = 1; n <= blockCount; ++n) {
        Vec3 c = blockCentre(n);
        EXPECT_GE(c.x - blockSide / 2, minX) << n;
        EXPECT_LE(c.x + blockSide / 2, maxX) << n;
        EXPECT_GE(c.z - blockSide / 2, minZ) << n;
        EXPECT_LE(c.z + blockSide / 2, maxZ) << n;
    }
}

// The flags are independent, since a position can be past more than one side at once.
struct FallCase {
    Vec3 p;
    bool left, right, front, teleportZone;
};

class Falling : public ::testing::TestWithParam<FallCase> {};

// The left side runs through (-0.5, 3) and (-1.5, 2), which is the line x = z - 3.5, and the right
// side mirrors it. They cross at z 3.5, so at z 3.6 the left line is at x 0.1 and the right one at
// -0.1, and a point at x 0 is past both.
TEST_P(Falling, WhichSidesAPositionIsPast) {
    const FallCase& c = GetParam();
    EXPECT_EQ(pastLeftSide(c.p), c.left);
    EXPECT_EQ(pastRightSide(c.p), c.right);
    EXPECT_EQ(pastFrontEdge(c.p), c.front);
    EXPECT_EQ(inTeleportZone(c.p), c.teleportZone);
}

// The slanted sides pass the middle of each row's outer side: exactly there is still on.
INSTANTIATE_TEST_SUITE_P(Sides, Falling,
                         ::testing::Values(FallCase{{0, 0.5f, 3}, false, false, false, false},
                                           FallCase{
                                               {-4.4f, 0.5f, -1.4f}, false, false, false, false},
                                           FallCase{{-0.5f, 0.5f, 3}, false, false, false, false},
                                           FallCase{{-1.5f, 0.5f, 2}, false, false, false, false},
                                           FallCase{{4.5f, 0.5f, -1}, false, false, false, false},
                                           FallCase{{-0.6f, 0.5f, 3}, true, false, false, false},
                                           FallCase{{-0.6f, 0.5f, 3.1f}, true, false, false, true},
                                           FallCase{{-4.6f, 0.5f, -1}, true, false, false, false},
                                           FallCase{{0.6f, 0.5f, 3}, false, true, false, false},
                                           FallCase{{1.6f, 0.5f, 2}, false, true, false, false},
                                           FallCase{{0, 0.5f, -1.6f}, false, false, true, false},
                                           FallCase{{0, 0.5f, 3.6f}, true, true, false, false}));

TEST(Teleport, ArrivesOverTheFrontRowsMiddleBlock) {
    // Only the depth is a constant here; x 0 is the middle of the front row.
    EXPECT_EQ(setCurBlock(0, teleportArrivalZ), 13);
}

struct BoundsCase {
    Vec3 p;
    bool enemyOutside, boundaryDestroys;
};

class PlayVolume : public ::testing::TestWithParam<BoundsCase> {};

// A point exactly on a face still counts as inside. The two volumes disagree in both directions: x
// 5.01 leaves only the boundary, while y 10.01 leaves only the enemy bounds.
TEST_P(PlayVolume, StrictFaces) {
    const BoundsCase& c = GetParam();
    EXPECT_EQ(enemyBounds.outside(c.p), c.enemyOutside);
    EXPECT_EQ(boundaryKeeps.outside(c.p), c.boundaryDestroys);
}

// Enemies: x within 6, y within 10, z within 5. The boundary: |x|, |z| <= 5 at any height.
INSTANTIATE_TEST_SUITE_P(
    Faces, PlayVolume,
    ::testing::Values(BoundsCase{{0, 0, 0}, false, false}, BoundsCase{{6, 0, 0}, false, true},
                      BoundsCase{{-6, 0, 0}, false, true}, BoundsCase{{6.01f, 0, 0}, true, true},
                      BoundsCase{{-6.01f, 0, 0}, true, true}, BoundsCase{{5, 0, 5}, false, false},
                      BoundsCase{{-5, 0, -5}, false, false}, BoundsCase{{0, 0, 5.01f}, true, true},
                      BoundsCase{{0, 0, -5.01f}, true, true},
                      BoundsCase{{5.01f, 0, 0}, false, true}, BoundsCase{{0, 10, 0}, false, false},
                      BoundsCase{{0, -10, 0}, false, false},
                      BoundsCase{{0, 10.01f, 0}, true, false},
                      BoundsCase{{0, -1000, 0}, true, false}));

// The boundary box reaches past the square it keeps on every side, and past every block.
TEST(PlayVolume, BoundaryBoxSurroundsTheKeptSquare) {
    Vec3 low = boundaryCentre - boundarySize / 2, high = boundaryCentre + boundarySize / 2;
    EXPECT_LT(low.x, boundaryKeeps.min.x);
    EXPECT_LT(low.z, boundaryKeeps.min.z);
    EXPECT_GT(high.x, boundaryKeeps.max.x);
    EXPECT_GT(high.z, boundaryKeeps.max.z);
    // Block centres are at height 0, so their undersides are at -blockTop.
    EXPECT_LT(low.y, -blockTop);
    EXPECT_GT(high.y, blockTop);
}

}  // namespace
}  // namespace vantor::playfield
