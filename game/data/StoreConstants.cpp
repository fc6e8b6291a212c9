/*
 * Answers the store's level, price and drop-rate questions from the power-up rows, turning a level
 * into a table index by subtracting the kind's first level.
 */
#include "game/data/StoreConstants.h"

#include "game/data/PowerUpKinds.h"

namespace vantor {

namespace {

std::optional<int> entryOf(std::span<const int> table, int entry) {
    // Tested while still signed, so levels below the table give no value instead of a huge index.
    if (entry < 0 || entry >= static_cast<int>(table.size())) return std::nullopt;
    return table[static_cast<std::size_t>(entry)];
}

}  // namespace

const char* StoreConstants::levelKey(powerUpType kind) {
    return powerUpKind(kind).levelKey;
}

const char* StoreConstants::dropRateKey(powerUpType kind) {
    return powerUpKind(kind).dropRateKey;
}

int StoreConstants::firstLevel(powerUpType kind) {
    return powerUpKind(kind).firstLevel;
}

int StoreConstants::maxLevel(powerUpType kind) {
    return powerUpKind(kind).maxLevel();
}

std::optional<int> StoreConstants::nextLevelPrice(powerUpType kind, int currentLevel) {
    const PowerUpKind& row = powerUpKind(kind);
    // Gold at level 1 reads entry 0, 1000; at level 5 entry 4 is past the end.
    return entryOf(row.costs, currentLevel - row.firstLevel);
}

std::optional<int> StoreConstants::dropRateAtLevel(powerUpType kind, int level) {
    const PowerUpKind& row = powerUpKind(kind);
    // The rate tables start at the first level that a purchase reaches.
    return entryOf(row.rates, level - row.firstLevel - 1);
}

}  // namespace vantor
