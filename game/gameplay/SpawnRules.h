#pragma once
// Pure rules of enemy and item spawning: what a roll gives on a level, where an enemy may
// appear, and which item window a roll falls into.

#include <functional>

namespace vantor::spawnRules {

// Which template's own rotation a spawned enemy takes; `controller` is the controller's.
enum class SpawnRotation { controller, enemy3Template, enemy4Template };

struct EnemySpawn {
    int enemy = 0;  // 1 to 5 for enemy1 .. enemy5, 0 for no enemy
    bool buffed = false;
    float height = 0.8f;
    SpawnRotation rotation = SpawnRotation::controller;
    friend bool operator==(const EnemySpawn&, const EnemySpawn&) = default;
};

// The enemy for a roll of 0 to 98 on a level (rolls outside that range give none).
EnemySpawn enemyForRoll(int level, int roll);

// A draw the enemy spawner refuses: the character's block, a neighbour of it, or any block
// while the character is over no block.
bool refusedForEnemy(int drawn, int playerBlock);
inline constexpr int maxEnemyBlockDraws = 9;
inline constexpr int fallbackEnemyBlock = 12;
// Up to nine draws of drawBlock() (each 1..15); the first one not refused, else block 12.
int calcBlock(int playerBlock, const std::function<int()>& drawBlock);

enum class ItemKind {
    none,
    doublePoints,
    rapidFire,
    nuke,
    freeze,
    goldCoins,
    invincibility,
    weaponBox,
};

// The item's name in the game's event feed: "double_points", "gold_coins", ...
const char* itemName(ItemKind kind);

// The saved drop rates, whole percentages.
struct ItemDropRates {
    int multiplier = 0;
    int rapid = 0;
    int nuke = 0;
    int freeze = 0;
    int gold = 0;
    int inv = 0;
    int bot = 0;
};

struct ItemPlacement {
    float height = 0;
    float xShift = 0;
};

// The item for a roll of 1 to 99: the first window (start .. start + rate - 1) that holds it.
ItemKind itemForRoll(int roll, const ItemDropRates& rates);
// Every item's rate, read by its saved key.
ItemDropRates readDropRates(const std::function<int(const char*)>& readKey);
ItemPlacement itemPlacement(ItemKind kind);

}  // namespace vantor::spawnRules
