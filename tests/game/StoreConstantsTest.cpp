/*
 * Pins the store's prices, drop rates, preference keys and ability texts to literal values, so
 * that a changed number or spelling shows up here. Prices are asked for by kind and current level
 * through a parameterised suite, and drop rates by walking a range of levels. Both lookups answer
 * with an empty optional where a level has nothing to offer. No scene is built and the tests share
 * no state.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/data/Abilities.h"
#include "game/data/StoreConstants.h"

namespace vantor {
namespace {

using Kind = StoreConstants::powerUpType;

// currentLevel is the level already held, so price is what the step to currentLevel + 1 costs. An
// empty price means that no purchase is possible from that level.
struct PriceCase {
    Kind kind;
    int currentLevel;
    std::optional<int> price;
};

class NextLevelPrice : public ::testing::TestWithParam<PriceCase> {};

TEST_P(NextLevelPrice, MatchesTheCostTables) {
    const PriceCase& c = GetParam();
    EXPECT_EQ(StoreConstants::nextLevelPrice(c.kind, c.currentLevel), c.price);
}

// Kinds start at different levels: the bot at 0, lives at 3 and the others at 1. The position in a
// cost table is therefore the current level less the first one: lives at 9 give 9 - 3 = 6, the
// last of seven entries, 50000.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NextLevelPrice,
    ::testing::Values(
        // First purchase of each kind.
        PriceCase{Kind::gold, 1, 1000}, PriceCase{Kind::doublePoints, 1, 1000},
        PriceCase{Kind::rapidFire, 1, 1000}, PriceCase{Kind::freeze, 1, 5000},
        PriceCase{Kind::invincibility, 1, 5000}, PriceCase{Kind::nuke, 1, 7500},
        PriceCase{Kind::bot, 0, 10000}, PriceCase{Kind::lives, 3, 5000},
        PriceCase{Kind::fireRate, 1, 1000},
        // Last purchase of each kind.
        PriceCase{Kind::gold, 4, 10000}, PriceCase{Kind::invincibility, 4, 15000},
        PriceCase{Kind::nuke, 4, 25000}, PriceCase{Kind::bot, 4, 50000},
        PriceCase{Kind::lives, 9, 50000}, PriceCase{Kind::fireRate, 9, 50000},
        // At the maximum there is nothing more to buy; below the first level neither.
        PriceCase{Kind::gold, 5, std::nullopt}, PriceCase{Kind::bot, 5, std::nullopt},
        PriceCase{Kind::lives, 10, std::nullopt}, PriceCase{Kind::fireRate, 10, std::nullopt},
        PriceCase{Kind::lives, 2, std::nullopt}, PriceCase{Kind::gold, 0, std::nullopt}));

// A table needs one price for each step from the first level to the top: five for the bot (0 to
// 5), seven for lives (3 to 10). The size is part of the array type, so a table of another length
// does not compile here.
TEST(StoreConstants, CostTablesHoldTheNamedConstantsInOrder) {
    EXPECT_EQ(StoreConstants::dpCost, (std::array<int, 4>{1000, 2500, 5000, 10000}));
    EXPECT_EQ(StoreConstants::invCost, (std::array<int, 4>{5000, 7500, 10000, 15000}));
    EXPECT_EQ(StoreConstants::rapidFireCost, (std::array<int, 4>{1000, 2500, 5000, 10000}));
    EXPECT_EQ(StoreConstants::goldCost, (std::array<int, 4>{1000, 2500, 5000, 10000}));
    EXPECT_EQ(StoreConstants::freezeCost, (std::array<int, 4>{5000, 7500, 10000, 15000}));
    EXPECT_EQ(StoreConstants::botCost, (std::array<int, 5>{10000, 15000, 20000, 30000, 50000}));
    EXPECT_EQ(StoreConstants::livesCost,
              (std::array<int, 7>{5000, 7500, 10000, 15000, 20000, 30000, 50000}));
    EXPECT_EQ(StoreConstants::fireRateCost,
              (std::array<int, 9>{1000, 2500, 5000, 7500, 10000, 15000, 20000, 30000, 50000}));
    EXPECT_EQ(StoreConstants::nukeCost, (std::array<int, 4>{7500, 10000, 15000, 25000}));
}

TEST(StoreConstants, DropRatesPerLevelAndTheirKeys) {
    // Both ends are included, so one comparison covers a whole run of levels together with the
    // empty answers around it.
    auto rates = [](Kind kind, int from, int to) {
        std::vector<std::optional<int>> out;
        for (int level = from; level <= to; ++level)
            out.push_back(StoreConstants::dropRateAtLevel(kind, level));
        return out;
    };
    using V = std::vector<std::optional<int>>;
    // Level 1 is where gold starts, so no purchase leads to it, and level 6 lies past the top;
    // both come back empty.
    EXPECT_EQ(rates(Kind::gold, 1, 6), (V{std::nullopt, 7, 10, 12, 15, std::nullopt}));
    EXPECT_EQ(rates(Kind::doublePoints, 2, 5), (V{7, 10, 12, 15}));
    EXPECT_EQ(rates(Kind::freeze, 2, 5), (V{5, 7, 9, 10}));
    EXPECT_EQ(rates(Kind::invincibility, 2, 5), (V{6, 10, 12, 15}));
    EXPECT_EQ(rates(Kind::nuke, 2, 5), (V{5, 7, 9, 10}));
    EXPECT_EQ(rates(Kind::bot, 0, 5), (V{std::nullopt, 3, 5, 7, 9, 10}));
    // Rapid fire moves by one point per level.
    EXPECT_EQ(rates(Kind::rapidFire, 2, 5), (V{7, 8, 9, 10}));
    // Round brackets make eight empty entries, for levels 3 to 10; braces would make a list of
    // two.
    EXPECT_EQ(rates(Kind::lives, 3, 10), V(8, std::nullopt));
    EXPECT_EQ(rates(Kind::fireRate, 1, 10), V(10, std::nullopt));

    EXPECT_STREQ(StoreConstants::dropRateKey(Kind::doublePoints), "multiplierSpawnRate");
    EXPECT_STREQ(StoreConstants::dropRateKey(Kind::bot), "botSpawnRate");
    // Null means the kind has no drop rate, so test the key before using it as a string.
    EXPECT_EQ(StoreConstants::dropRateKey(Kind::lives), nullptr);
    EXPECT_STREQ(StoreConstants::levelKey(Kind::lives), "lives");
    EXPECT_STREQ(StoreConstants::levelKey(Kind::fireRate), "frLv");
    EXPECT_STREQ(StoreConstants::levelKey(Kind::rapidFire), "rfLv");
}

// The item windows start 15, 10, 10, 10, 15, 15 apart; no reachable rate may run into the next.
TEST(StoreConstants, HighestDropRatesFitTheirItemWindows) {
    // The level 5 rates listed above already fill their windows, 15 of 15 for double points and 10
    // of 10 for the nuke, so raising one needs a wider window as well.
    EXPECT_LE(StoreConstants::dpSR5, 15);
    EXPECT_LE(StoreConstants::rfSR5, 10);
    EXPECT_LE(StoreConstants::nukeSR5, 10);
    EXPECT_LE(StoreConstants::freezeSR5, 10);
    EXPECT_LE(StoreConstants::goldSR5, 15);
    EXPECT_LE(StoreConstants::invSR5, 15);
}

TEST(StoreConstants, AbilitiesByIndex) {
    // These names also serve as preference keys for ownership, so a changed spelling would make a
    // bought ability read as not owned.
    EXPECT_STREQ(abilityKey(Ability::LoneRanger), "Lone Ranger");
    EXPECT_STREQ(abilityKey(Ability::MrSandman), "Mr.Sandman");
    EXPECT_STREQ(abilityKey(Ability::Poisoner), "Poisoner");
    EXPECT_STREQ(abilityKey(Ability::Cannibal), "Cannibal");
    EXPECT_STREQ(abilityKey(Ability::BoomSquad), "Boom Squad");
    EXPECT_STREQ(abilityKey(Ability::MidasTouch), "Midas Touch");
    EXPECT_STREQ(abilityKey(Ability::Teleporter), "Teleporter");
    EXPECT_STREQ(StoreConstants::flavorTextsAbilities[5], "Double gold");
    EXPECT_STREQ(StoreConstants::flavorTextsAbilities[0],
                 "On a color completion, chance of an enemy dying");
}

}  // namespace
}  // namespace vantor
