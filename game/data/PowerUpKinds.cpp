/*
 * Holds one constant row per upgradeable kind and hands out the whole table or a single row by
 * enum value. Prices and drop rates are defined in StoreConstants and tied here to preference keys
 * and store texts; the lookups of StoreConstants then read these rows back. A compile-time check
 * keeps the row order equal to the enum order, so a lookup can index the table without searching.
 */
#include "game/data/PowerUpKinds.h"

#include <array>

#include "game/data/PrefKeys.h"

namespace vantor {

namespace {

using Kind = StoreConstants::powerUpType;
using S = StoreConstants;

// Drop rates from the level after the first-run level on; the robot's table starts at level 1.
constexpr std::array goldRates{S::goldSR2, S::goldSR3, S::goldSR4, S::goldSR5};
constexpr std::array dpRates{S::dpSR2, S::dpSR3, S::dpSR4, S::dpSR5};
constexpr std::array freezeRates{S::freezeSR2, S::freezeSR3, S::freezeSR4, S::freezeSR5};
constexpr std::array invRates{S::invSR2, S::invSR3, S::invSR4, S::invSR5};
constexpr std::array nukeRates{S::nukeSR2, S::nukeSR3, S::nukeSR4, S::nukeSR5};
// Five rates to match the robot's five prices: a shorter list would leave its top levels without a
// drop rate.
constexpr std::array botRates{S::botSR1, S::botSR2, S::botSR3, S::botSR4, S::botSR5};
constexpr std::array rfRates{S::rfSR2, S::rfSR3, S::rfSR4, S::rfSR5};

// Rows hold spans, not copies, so the arrays behind them need static storage. The number of prices
// sets the top level: the robot ends at 0 + 5 = 5, lives at 3 + 7 = 10.
constexpr std::array<PowerUpKind, S::powerUpTypeCount> table{{
    {Kind::gold, "Gold", keys::goldLv, keys::goldSpawnRate, 1, S::goldCost, goldRates,
     "Purchase Gold Upgrade?", "Upgrades gold bonus, and increases drop rate"},
    {Kind::doublePoints, "Double Points", keys::dpLv, keys::multiplierSpawnRate, 1, S::dpCost,
     dpRates, "Purchase Double Points Upgrade?", "Increases double points duration and drop rate"},
    {Kind::freeze, "Freeze", keys::freezeLv, keys::freezeSpawnRate, 1, S::freezeCost, freezeRates,
     "Purchase Freeze Upgrade?", "Increases freeze duration and drop rate"},
    // The description's spelling is the shipped text's.
    {Kind::invincibility, "Invincibility", keys::invLv, keys::invSpawnRate, 1, S::invCost,
     invRates, "Purchase Invincibility Upgrade?",
     "Increases invinvibility duration and drop rate"},
    {Kind::nuke, "Nuke", keys::nukeLv, keys::nukeSpawnRate, 1, S::nukeCost, nukeRates,
     "Purchase Nuke Upgrade?", "Increases nuke drop rate", true},
    {Kind::bot, "Robot", keys::botLv, keys::botSpawnRate, 0, S::botCost, botRates,
     "Purchase Bot Upgrade?", "Increases Bot strength and drop rate"},
    {Kind::lives, "Lives", keys::lives, nullptr, 3, S::livesCost, {}, "Purchase Lives Upgrade?",
     "Increases the number of lives"},
    {Kind::fireRate, "Fire Rate", keys::frLv, nullptr, 1, S::fireRateCost, {},
     "Purchase Fire Rate Upgrade?", "Increases the fire rate of your blaster"},
    {Kind::rapidFire, "Rapid Fire", keys::rfLv, keys::rapidSpawnRate, 1, S::rapidFireCost,
     rfRates, "Purchase Rapid Fire Upgrade?", "Increases the rapid fire drop rate and duration"},
}};

// The rows are looked up by their enum value: each row must sit at its own index.
constexpr bool rowsInOrder() {
    // A forgotten row leaves a value-initialised one at the end; its type is 0 (gold), so the
    // check fails at index 8.
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].type) != i) return false;
    return true;
}
static_assert(rowsInOrder(), "a power-up row is out of its enum order");

}  // namespace

std::span<const PowerUpKind> powerUpKinds() {
    return table;
}

const PowerUpKind& powerUpKind(StoreConstants::powerUpType type) {
    // A negative value turns into a huge unsigned index, so one comparison covers both ends;
    // anything outside the table gets the gold row.
    auto index = static_cast<std::size_t>(type);
    return index < table.size() ? table[index] : table.front();
}

}  // namespace vantor
