/*
 * Decides what spawns and where from constant tables, without holding state or drawing random
 * numbers: rolls, block draws and saved values are handed in by the caller, so the same input
 * gives the same answer. Enemies come from a table chosen by level and scanned for the roll. Items
 * come from a single table that also supplies their names, placements and saved keys, so a new
 * item needs one row there.
 */
#include "game/gameplay/SpawnRules.h"

#include <array>
#include <span>

#include "game/data/Playfield.h"
#include "game/data/PrefKeys.h"

namespace vantor::spawnRules {

namespace {

using R = SpawnRotation;

// One row of a level band: rolls up to and including `lastRoll` give `spawn`.
struct Row {
    // A row begins one past the previous row's lastRoll, so rows must stay in ascending order; one
    // out of order would never be reached or would swallow its neighbour's rolls.
    int lastRoll;
    EnemySpawn spawn;
};

constexpr EnemySpawn none{};
constexpr EnemySpawn plain(int enemy, float height = 0.8f, R rotation = R::controller) {
    return {enemy, false, height, rotation};
}
constexpr EnemySpawn buffed(int enemy, float height = 0.8f, R rotation = R::controller) {
    return {enemy, true, height, rotation};
}

// Here 0 to 5 give nothing and 6 to 98 a plain enemy 1. Each band stops at 98, so a roll of 99
// falls through to no enemy.
constexpr std::array levels1to2{Row{5, none}, Row{98, plain(1)}};
constexpr std::array levels3to6{Row{29, buffed(1)}, Row{94, plain(1)}, Row{98, none}};
constexpr std::array levels7to9{Row{19, plain(2)}, Row{49, buffed(1)}, Row{94, plain(1)},
                                Row{98, none}};
constexpr std::array levels10to12{Row{14, plain(3)}, Row{29, plain(2)}, Row{59, buffed(1)},
                                  Row{94, plain(1)}, Row{98, none}};
constexpr std::array levels13to16{Row{9, plain(1)},
                                  Row{29, buffed(1)},
                                  Row{49, plain(2)},
                                  Row{59, buffed(2)},
                                  Row{79, plain(3)},
                                  Row{89, buffed(3)},
                                  Row{98, plain(4, 0.8f, R::enemy4Template)}};
constexpr std::array levels17to19{Row{9, plain(1, 0.8f, R::enemy3Template)},
                                  Row{29, buffed(1)},
                                  Row{49, plain(2)},
                                  Row{59, buffed(2)},
                                  Row{69, plain(3)},
                                  Row{79, buffed(3)},
                                  Row{89, plain(4, 0.1f)},
                                  Row{94, buffed(4, 0.1f)},
                                  Row{98, plain(5, 0.1f, R::enemy4Template)}};
constexpr std::array levels20up{Row{4, plain(1, 0.8f, R::enemy3Template)},
                                Row{14, buffed(1)},
                                Row{29, plain(2)},
                                Row{39, buffed(2)},
                                Row{49, plain(3)},
                                Row{64, buffed(3)},
                                Row{74, plain(4, 0.1f)},
                                Row{84, buffed(4, 0.1f)},
                                Row{89, plain(5, 0.1f, R::enemy4Template)},
                                Row{94, buffed(5, 0.1f, R::enemy4Template)},
                                Row{98, none}};

// Only upper limits are tested, so the order of the checks matters. Levels below 1 fall into the
// first band. The returned span stays valid because the tables have static storage.
std::span<const Row> bandFor(int level) {
    if (level <= 2) return levels1to2;
    if (level <= 6) return levels3to6;
    if (level <= 9) return levels7to9;
    if (level <= 12) return levels10to12;
    if (level <= 16) return levels13to16;
    if (level <= 19) return levels17to19;
    return levels20up;
}

// One row per item: its feed name, its roll window's start, its drop rate (field and saved key)
// and where it sits over a block. Tested in this order; the invincibility window starts at 61,
// leaving 56..60 empty.
struct ItemRow {
    ItemKind kind;
    const char* name;
    int windowStart;
    // A pointer to the member lets the same row both fill the rate from the store and read it back
    // when a roll is tested.
    int ItemDropRates::*rate;
    const char* rateKey;
    ItemPlacement placement;
};

// Windows should not outgrow the gap to the next start, as the earlier row wins: a double points
// rate of 20 would cover 1 to 20 and take 16 to 20 from rapid fire.
constexpr std::array<ItemRow, 7> items{{
    {ItemKind::doublePoints, "double_points", 1, &ItemDropRates::multiplier,
     keys::multiplierSpawnRate, {0.8f, -0.3f}},
    {ItemKind::rapidFire, "rapid_fire", 16, &ItemDropRates::rapid, keys::rapidSpawnRate,
     {0.8f, -0.3f}},
    {ItemKind::nuke, "nuke", 26, &ItemDropRates::nuke, keys::nukeSpawnRate, {0.6f, 0}},
    {ItemKind::freeze, "freeze", 36, &ItemDropRates::freeze, keys::freezeSpawnRate, {1.0f, 0}},
    {ItemKind::goldCoins, "gold_coins", 46, &ItemDropRates::gold, keys::goldSpawnRate,
     {0.5f, 0}},
    {ItemKind::invincibility, "invincibility", 61, &ItemDropRates::inv, keys::invSpawnRate,
     {0.67f, 0}},
    {ItemKind::weaponBox, "weapon_box", 76, &ItemDropRates::bot, keys::botSpawnRate, {0.67f, 0}},
}};

// Null for a kind without a row, such as none; the callers then fall back to a default.
const ItemRow* rowOf(ItemKind kind) {
    for (const ItemRow& row : items)
        if (row.kind == kind) return &row;
    return nullptr;
}

}  // namespace

// A negative roll has to be turned away first, or it would match the first row. At level 8 a roll
// of 35 is past 19 but within 49, giving a buffed enemy 1.
EnemySpawn enemyForRoll(int level, int roll) {
    if (roll < 0) return none;
    for (const Row& row : bandFor(level))
        if (roll <= row.lastRoll) return row.spawn;
    return none;
}

// While the player stands on no block every draw is refused, so calcBlock ends with its fallback
// block.
bool refusedForEnemy(int drawn, int playerBlock) {
    return playerBlock == playfield::noBlock || drawn == playerBlock ||
           playfield::areNeighbours(drawn, playerBlock);
}

// The cap on draws guarantees an end even when every draw is refused.
int calcBlock(int playerBlock, const std::function<int()>& drawBlock) {
    for (int i = 0; i < maxEnemyBlockDraws; ++i) {
        int drawn = drawBlock();
        if (!refusedForEnemy(drawn, playerBlock)) return drawn;
    }
    return fallbackEnemyBlock;
}

// The rate is the width of the window: a freeze rate of 5 covers rolls 36 to 40, and a rate of 0
// never drops. Rolls outside all windows give none.
ItemKind itemForRoll(int roll, const ItemDropRates& rates) {
    for (const ItemRow& w : items)
        if (roll >= w.windowStart && roll - w.windowStart < rates.*w.rate) return w.kind;
    return ItemKind::none;
}

// Values are stored as read, with no clamping, so the width of each window is whatever the store
// holds.
ItemDropRates readDropRates(const std::function<int(const char*)>& readKey) {
    ItemDropRates rates;
    for (const ItemRow& row : items) rates.*row.rate = readKey(row.rateKey);
    return rates;
}

ItemPlacement itemPlacement(ItemKind kind) {
    const ItemRow* row = rowOf(kind);
    return row ? row->placement : ItemPlacement{};
}

const char* itemName(ItemKind kind) {
    const ItemRow* row = rowOf(kind);
    return row ? row->name : "none";
}

}  // namespace vantor::spawnRules
