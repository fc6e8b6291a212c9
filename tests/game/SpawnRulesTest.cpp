/*
 * Checks the spawn rules as plain functions of a level, a roll, a block or a set of rates, without
 * a world. The enemy table is compared with an independent copy written out in bands(), roll by
 * roll. calcBlock is fed scripted draws, so both its choice and the number of draws it took can be
 * checked. The item tests probe the edges of each item's window of rolls, where a rate sets the
 * window's length and the starting roll is fixed.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

#include "game/gameplay/SpawnRules.h"

namespace vantor::spawnRules {
namespace {

using R = SpawnRotation;

// One row of a band: rolls first..last give `spawn`.
struct BandRow {
    int first;
    int last;
    EnemySpawn spawn;
};

// Both level bounds are inclusive, and the rows together must cover rolls 0 to 98 once each.
struct Band {
    int lowestLevel;
    int highestLevel;
    std::vector<BandRow> rows;
};

// The value-initialized spawn stands for "no enemy" in the table and in the out-of-range checks.
constexpr EnemySpawn none{};
// The defaults are the common case, height 0.8 and the controller's rotation, so only rows that
// differ spell them out. The second member, false here and true in gold(), marks the golden
// variant.
EnemySpawn plain(int e, float h = 0.8f, R r = R::controller) {
    return {e, false, h, r};
}
EnemySpawn gold(int e, float h = 0.8f, R r = R::controller) {
    return {e, true, h, r};
}

const std::vector<Band>& bands() {
    static const std::vector<Band> table{
        {1, 2, {{0, 5, none}, {6, 98, plain(1)}}},
        {3, 6, {{0, 29, gold(1)}, {30, 94, plain(1)}, {95, 98, none}}},
        {7, 9, {{0, 19, plain(2)}, {20, 49, gold(1)}, {50, 94, plain(1)}, {95, 98, none}}},
        {10,
         12,
         {{0, 14, plain(3)},
          {15, 29, plain(2)},
          {30, 59, gold(1)},
          {60, 94, plain(1)},
          {95, 98, none}}},
        {13,
         16,
         {{0, 9, plain(1)},
          {10, 29, gold(1)},
          {30, 49, plain(2)},
          {50, 59, gold(2)},
          {60, 79, plain(3)},
          {80, 89, gold(3)},
          {90, 98, plain(4, 0.8f, R::enemy4Template)}}},
        {17,
         19,
         {{0, 9, plain(1, 0.8f, R::enemy3Template)},
          {10, 29, gold(1)},
          {30, 49, plain(2)},
          {50, 59, gold(2)},
          {60, 69, plain(3)},
          {70, 79, gold(3)},
          {80, 89, plain(4, 0.1f)},
          {90, 94, gold(4, 0.1f)},
          {95, 98, plain(5, 0.1f, R::enemy4Template)}}},
        {20,
         60,
         {{0, 4, plain(1, 0.8f, R::enemy3Template)},
          {5, 14, gold(1)},
          {15, 29, plain(2)},
          {30, 39, gold(2)},
          {40, 49, plain(3)},
          {50, 64, gold(3)},
          {65, 74, plain(4, 0.1f)},
          {75, 84, gold(4, 0.1f)},
          {85, 89, plain(5, 0.1f, R::enemy4Template)},
          {90, 94, gold(5, 0.1f, R::enemy4Template)},
          {95, 98, none}}},
    };
    return table;
}

// Every roll of every row, at the lowest and the highest level of its band.
TEST(EnemyTable, EveryRollOfEveryBand) {
    // The count rises once per roll, not once per level, since it is stepped in the roll loop's
    // header. A gap between rows would leave it below 99 and a doubled row would push it above, so
    // a typing slip in the table is caught as well.
    for (const Band& band : bands()) {
        int covered = 0;
        for (const BandRow& row : band.rows)
            for (int roll = row.first; roll <= row.last; ++roll, ++covered)
                for (int level : {band.lowestLevel, band.highestLevel})
                    EXPECT_EQ(enemyForRoll(level, roll), row.spawn)
                        << "level " << level << " roll " << roll;
        EXPECT_EQ(covered, 99) << "band from level " << band.lowestLevel;
    }
}

TEST(EnemyTable, RollsOutsideTheDrawGiveNoEnemy) {
    // The last valid roll is 98, so 99 is the first one past the top.
    EXPECT_EQ(enemyForRoll(1, 99), none);
    EXPECT_EQ(enemyForRoll(15, -1), none);
}

// Feeds calcBlock a fixed list of draws and counts how many it took.
struct ScriptedDraws {
    std::vector<int> draws;
    std::size_t used = 0;
    // at() throws when the list runs out, so a calcBlock that draws more often than scripted fails
    // the test instead of reading past the end.
    int operator()() { return draws.at(used++); }
};

TEST(CalcBlock, RefusesTheCharactersBlockAndItsNeighbours) {
    // Character on block 5: 5 and its neighbours 2, 3, 8, 9 are refused.
    ScriptedDraws draws{{5, 2, 3, 8, 9, 14}};
    // Passed by std::ref because a copied functor would keep its own counter and leave draws.used
    // at 0 here.
    EXPECT_EQ(calcBlock(5, std::ref(draws)), 14);
    EXPECT_EQ(draws.used, 6u);
}

TEST(CalcBlock, FirstAcceptedDrawWins) {
    ScriptedDraws draws{{11, 1}};
    EXPECT_EQ(calcBlock(1, std::ref(draws)), 11);
    EXPECT_EQ(draws.used, 1u);
}

TEST(CalcBlock, NineRefusalsFallBackToBlock12EvenNextToTheCharacter) {
    // Character on block 8: 12 is a neighbour, yet it is the fallback.
    ScriptedDraws draws{{8, 4, 5, 12, 13, 8, 4, 5, 12, 1}};
    // The tenth scripted draw, 1, would be acceptable on this board, so a count of 9 proves that
    // the search gives up before reading it.
    EXPECT_EQ(calcBlock(8, std::ref(draws)), 12);
    EXPECT_EQ(draws.used, 9u);
}

TEST(CalcBlock, OverNoBlockEveryDrawIsRefused) {
    ScriptedDraws draws{{1, 3, 5, 7, 9, 11, 13, 15, 14, 6}};
    // Block 0 means the character stands over no block. The draws are valid blocks that are not
    // refused for being near anything, yet nine are used up and the fallback is returned.
    EXPECT_EQ(calcBlock(0, std::ref(draws)), 12);
    EXPECT_EQ(draws.used, 9u);
}

TEST(ItemWindows, FirstRunRates) {
    // The rates follow the order double points, rapid fire, nuke, freeze, gold, invincibility,
    // weapon box. A window ends at start + rate - 1: rapid fire starts at 16, so a rate of 5
    // covers 16 to 20. The weapon box starts at 76, and its rate of 0 leaves it empty.
    ItemDropRates rates{5, 5, 3, 3, 5, 3, 0};
    std::map<int, ItemKind> expected{
        {1, ItemKind::doublePoints}, {5, ItemKind::doublePoints},   {6, ItemKind::none},
        {15, ItemKind::none},        {16, ItemKind::rapidFire},     {20, ItemKind::rapidFire},
        {21, ItemKind::none},        {26, ItemKind::nuke},          {28, ItemKind::nuke},
        {29, ItemKind::none},        {36, ItemKind::freeze},        {38, ItemKind::freeze},
        {39, ItemKind::none},        {46, ItemKind::goldCoins},     {50, ItemKind::goldCoins},
        {51, ItemKind::none},        {61, ItemKind::invincibility}, {63, ItemKind::invincibility},
        {64, ItemKind::none},        {76, ItemKind::none},          {99, ItemKind::none}};
    for (auto [roll, kind] : expected) EXPECT_EQ(itemForRoll(roll, rates), kind) << roll;
}

TEST(ItemWindows, AnEarlierWindowWinsWhereWindowsOverlap) {
    // Double points now cover 1 to 20 and hide the whole rapid fire window, 16 to 20. Roll 21 lies
    // beyond both.
    ItemDropRates rates{20, 5, 0, 0, 0, 0, 0};
    EXPECT_EQ(itemForRoll(17, rates), ItemKind::doublePoints);
    EXPECT_EQ(itemForRoll(20, rates), ItemKind::doublePoints);
    EXPECT_EQ(itemForRoll(21, rates), ItemKind::none);
}

TEST(ItemWindows, RollsOf56To60PickNothingUnlessTheGoldWindowReachesThem) {
    // Gold starts at 46, so a rate of 10 ends it at 55, while invincibility starts at 61. Raising
    // gold to 15 closes the gap exactly, as 46 + 15 - 1 = 60.
    ItemDropRates rates{15, 10, 10, 10, 10, 15, 10};
    for (int roll = 56; roll <= 60; ++roll) EXPECT_EQ(itemForRoll(roll, rates), ItemKind::none);
    EXPECT_EQ(itemForRoll(55, rates), ItemKind::goldCoins);
    rates.gold = 15;
    EXPECT_EQ(itemForRoll(60, rates), ItemKind::goldCoins);
    EXPECT_EQ(itemForRoll(75, rates), ItemKind::invincibility);
    EXPECT_EQ(itemForRoll(76, rates), ItemKind::weaponBox);
    EXPECT_EQ(itemForRoll(85, rates), ItemKind::weaponBox);
    EXPECT_EQ(itemForRoll(86, rates), ItemKind::none);
}

// A rate read from saved data at the 32-bit limit must not overflow the window's end.
TEST(ItemWindows, ARateAtTheIntLimitCoversTheRestOfTheRoll) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Working out 16 + kMax - 1 in int would overflow, which is undefined behaviour. Roll 15 shows
    // that the huge rate stretches only the end of the window, not its start.
    ItemDropRates rates{0, kMax, 0, 0, 0, 0, 0};
    EXPECT_EQ(itemForRoll(15, rates), ItemKind::none);
    for (int roll : {16, 50, 99}) EXPECT_EQ(itemForRoll(roll, rates), ItemKind::rapidFire) << roll;
}

TEST(ItemWindows, RatesOfZeroNeverPickAnItem) {
    // Empty braces zero every rate, so each window ends one roll before it starts, and even the
    // starting rolls such as 1 and 16 pick nothing.
    for (int roll = 1; roll <= 99; ++roll) EXPECT_EQ(itemForRoll(roll, {}), ItemKind::none);
}

TEST(ItemWindows, PlacementPerItem) {
    EXPECT_FLOAT_EQ(itemPlacement(ItemKind::doublePoints).xShift, -0.3f);
    EXPECT_FLOAT_EQ(itemPlacement(ItemKind::rapidFire).xShift, -0.3f);
    EXPECT_FLOAT_EQ(itemPlacement(ItemKind::nuke).height, 0.6f);
    EXPECT_FLOAT_EQ(itemPlacement(ItemKind::freeze).height, 1.0f);
    EXPECT_FLOAT_EQ(itemPlacement(ItemKind::goldCoins).height, 0.5f);
    EXPECT_FLOAT_EQ(itemPlacement(ItemKind::invincibility).height, 0.67f);
    EXPECT_FLOAT_EQ(itemPlacement(ItemKind::weaponBox).xShift, 0.0f);
}

}  // namespace
}  // namespace vantor::spawnRules
