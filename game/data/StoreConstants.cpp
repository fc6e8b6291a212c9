#include "game/data/StoreConstants.h"

#include <span>

#include "game/data/PrefKeys.h"

namespace vantor {

namespace {

using Kind = StoreConstants::powerUpType;

std::span<const int> costTable(Kind kind) {
    switch (kind) {
        case Kind::gold:
            return StoreConstants::goldCost;
        case Kind::doublePoints:
            return StoreConstants::dpCost;
        case Kind::freeze:
            return StoreConstants::freezeCost;
        case Kind::invincibility:
            return StoreConstants::invCost;
        case Kind::nuke:
            return StoreConstants::nukeCost;
        case Kind::bot:
            return StoreConstants::botCost;
        case Kind::lives:
            return StoreConstants::livesCost;
        case Kind::fireRate:
            return StoreConstants::fireRateCost;
        case Kind::rapidFire:
            return StoreConstants::rapidFireCost;
    }
    return {};
}

// Drop rates from the level after the first-run level on; the robot's table starts at level 1.
constexpr std::array<int, 4> goldRates{StoreConstants::goldSR2, StoreConstants::goldSR3,
                                       StoreConstants::goldSR4, StoreConstants::goldSR5};
constexpr std::array<int, 4> dpRates{StoreConstants::dpSR2, StoreConstants::dpSR3,
                                     StoreConstants::dpSR4, StoreConstants::dpSR5};
constexpr std::array<int, 4> freezeRates{StoreConstants::freezeSR2, StoreConstants::freezeSR3,
                                         StoreConstants::freezeSR4, StoreConstants::freezeSR5};
constexpr std::array<int, 4> invRates{StoreConstants::invSR2, StoreConstants::invSR3,
                                      StoreConstants::invSR4, StoreConstants::invSR5};
constexpr std::array<int, 4> nukeRates{StoreConstants::nukeSR2, StoreConstants::nukeSR3,
                                       StoreConstants::nukeSR4, StoreConstants::nukeSR5};
constexpr std::array<int, 5> botRates{StoreConstants::botSR1, StoreConstants::botSR2,
                                      StoreConstants::botSR3, StoreConstants::botSR4,
                                      StoreConstants::botSR5};
constexpr std::array<int, 4> rfRates{StoreConstants::rfSR2, StoreConstants::rfSR3,
                                     StoreConstants::rfSR4, StoreConstants::rfSR5};

std::span<const int> rateTable(Kind kind) {
    switch (kind) {
        case Kind::gold:
            return goldRates;
        case Kind::doublePoints:
            return dpRates;
        case Kind::freeze:
            return freezeRates;
        case Kind::invincibility:
            return invRates;
        case Kind::nuke:
            return nukeRates;
        case Kind::bot:
            return botRates;
        case Kind::rapidFire:
            return rfRates;
        case Kind::lives:
        case Kind::fireRate:
            return {};
    }
    return {};
}

}  // namespace

const char* StoreConstants::levelKey(powerUpType kind) {
    switch (kind) {
        case Kind::gold:
            return keys::goldLv;
        case Kind::doublePoints:
            return keys::dpLv;
        case Kind::freeze:
            return keys::freezeLv;
        case Kind::invincibility:
            return keys::invLv;
        case Kind::nuke:
            return keys::nukeLv;
        case Kind::bot:
            return keys::botLv;
        case Kind::lives:
            return keys::lives;
        case Kind::fireRate:
            return keys::frLv;
        case Kind::rapidFire:
            return keys::rfLv;
    }
    return nullptr;
}

const char* StoreConstants::dropRateKey(powerUpType kind) {
    switch (kind) {
        case Kind::gold:
            return keys::goldSpawnRate;
        case Kind::doublePoints:
            return keys::multiplierSpawnRate;
        case Kind::freeze:
            return keys::freezeSpawnRate;
        case Kind::invincibility:
            return keys::invSpawnRate;
        case Kind::nuke:
            return keys::nukeSpawnRate;
        case Kind::bot:
            return keys::botSpawnRate;
        case Kind::rapidFire:
            return keys::rapidSpawnRate;
        case Kind::lives:
        case Kind::fireRate:
            return nullptr;
    }
    return nullptr;
}

int StoreConstants::firstLevel(powerUpType kind) {
    switch (kind) {
        case Kind::bot:
            return 0;
        case Kind::lives:
            return 3;
        default:
            return 1;
    }
}

int StoreConstants::maxLevel(powerUpType kind) {
    return firstLevel(kind) + static_cast<int>(costTable(kind).size());
}

std::optional<int> StoreConstants::nextLevelPrice(powerUpType kind, int currentLevel) {
    auto table = costTable(kind);
    int entry = currentLevel - firstLevel(kind);
    if (entry < 0 || entry >= static_cast<int>(table.size())) return std::nullopt;
    return table[static_cast<std::size_t>(entry)];
}

std::optional<int> StoreConstants::dropRateAtLevel(powerUpType kind, int level) {
    auto table = rateTable(kind);
    // The rate tables start at the first level that a purchase reaches.
    int entry = level - firstLevel(kind) - 1;
    if (entry < 0 || entry >= static_cast<int>(table.size())) return std::nullopt;
    return table[static_cast<std::size_t>(entry)];
}

}  // namespace vantor
