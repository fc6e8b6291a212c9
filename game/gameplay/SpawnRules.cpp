#include "game/gameplay/SpawnRules.h"

#include <array>
#include <span>

#include "game/data/Playfield.h"

namespace vantor::spawnRules {

namespace {

using R = SpawnRotation;

// One row of a level band: rolls up to and including `lastRoll` give `spawn`.
struct Row {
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

std::span<const Row> bandFor(int level) {
    if (level <= 2) return levels1to2;
    if (level <= 6) return levels3to6;
    if (level <= 9) return levels7to9;
    if (level <= 12) return levels10to12;
    if (level <= 16) return levels13to16;
    if (level <= 19) return levels17to19;
    return levels20up;
}

struct Window {
    ItemKind kind;
    int start;
    int ItemDropRates::*rate;
};

// Tested in this order; the invincibility window starts at 61, leaving 56..60 empty.
constexpr std::array<Window, 7> windows{{
    {ItemKind::doublePoints, 1, &ItemDropRates::multiplier},
    {ItemKind::rapidFire, 16, &ItemDropRates::rapid},
    {ItemKind::nuke, 26, &ItemDropRates::nuke},
    {ItemKind::freeze, 36, &ItemDropRates::freeze},
    {ItemKind::goldCoins, 46, &ItemDropRates::gold},
    {ItemKind::invincibility, 61, &ItemDropRates::inv},
    {ItemKind::weaponBox, 76, &ItemDropRates::bot},
}};

}  // namespace

EnemySpawn enemyForRoll(int level, int roll) {
    if (roll < 0) return none;
    for (const Row& row : bandFor(level))
        if (roll <= row.lastRoll) return row.spawn;
    return none;
}

bool refusedForEnemy(int drawn, int playerBlock) {
    return playerBlock == playfield::noBlock || drawn == playerBlock ||
           playfield::areNeighbours(drawn, playerBlock);
}

int calcBlock(int playerBlock, const std::function<int()>& drawBlock) {
    for (int i = 0; i < maxEnemyBlockDraws; ++i) {
        int drawn = drawBlock();
        if (!refusedForEnemy(drawn, playerBlock)) return drawn;
    }
    return fallbackEnemyBlock;
}

ItemKind itemForRoll(int roll, const ItemDropRates& rates) {
    for (const Window& w : windows)
        if (roll >= w.start && roll - w.start < rates.*w.rate) return w.kind;
    return ItemKind::none;
}

ItemPlacement itemPlacement(ItemKind kind) {
    switch (kind) {
        case ItemKind::doublePoints:
            return {0.8f, -0.3f};
        case ItemKind::rapidFire:
            return {0.8f, -0.3f};
        case ItemKind::nuke:
            return {0.6f, 0};
        case ItemKind::freeze:
            return {1.0f, 0};
        case ItemKind::goldCoins:
            return {0.5f, 0};
        case ItemKind::invincibility:
            return {0.67f, 0};
        case ItemKind::weaponBox:
            return {0.67f, 0};
        case ItemKind::none:
            return {};
    }
    return {};
}

const char* itemName(ItemKind kind) {
    switch (kind) {
        case ItemKind::doublePoints:
            return "double_points";
        case ItemKind::rapidFire:
            return "rapid_fire";
        case ItemKind::nuke:
            return "nuke";
        case ItemKind::freeze:
            return "freeze";
        case ItemKind::goldCoins:
            return "gold_coins";
        case ItemKind::invincibility:
            return "invincibility";
        case ItemKind::weaponBox:
            return "weapon_box";
        case ItemKind::none:
            break;
    }
    return "none";
}

}  // namespace vantor::spawnRules
