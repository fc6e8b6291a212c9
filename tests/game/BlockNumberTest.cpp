/*
 * Pins down how a position on the x-z plane maps to a block number. The blocks form a triangle of
 * five rows: row r, counted from 0, lies at z = 3 - r and holds r + 1 blocks, their centres 2
 * apart from x = -r. One parameterised test runs over three tables of positions, and a last test
 * checks the way back from number to centre.
 */
#include <gtest/gtest.h>

#include "game/actors/setCurBlock.h"

namespace vantor {
namespace {

// A block of 0 stands for a position that is over no block.
struct BlockCase {
    float x, z;
    int block;
};

class BlockNumber : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockNumber, OfPosition) {
    const BlockCase& c = GetParam();
    EXPECT_EQ(setCurBlock(c.x, c.z), c.block) << "at x " << c.x << ", z " << c.z;
}

// Numbers run left to right and top to bottom. For example, row 3 lies at z = 0 with centres at x
// = -3, -1, 1 and 3, which are blocks 7 to 10.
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
        engine::Vec3 c = blockCentre(n);
        EXPECT_EQ(setCurBlock(c.x, c.z), n);
    }
    // Numbers just outside 1 to 15 yield a default vector rather than an error, so a caller has to
    // check the range itself if it must tell the two apart.
    EXPECT_EQ(blockCentre(0), (engine::Vec3{}));
    EXPECT_EQ(blockCentre(16), (engine::Vec3{}));
}

}  // namespace
}  // namespace vantor
