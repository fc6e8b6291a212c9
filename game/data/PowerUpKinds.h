#pragma once
// The store's upgradeable kinds as one table: a row per kind holds everything the store, the
// saved-data checks and the scenes know of it. Adding a kind is adding a row here (and its
// enum value in StoreConstants); nothing else switches over the kinds.

#include <span>

#include "game/data/StoreConstants.h"

namespace vantor {

struct PowerUpKind {
    StoreConstants::powerUpType type;
    const char* name;         // the store row's title: "Gold", "Rapid Fire", ...
    const char* levelKey;     // the preference key that holds the level
    const char* dropRateKey;  // the drop-rate key a level sets, or nullptr
    int firstLevel;           // the level a first run starts at
    // The gold price of each level after the first, and the drop rate each of those levels
    // writes (empty: the kind has no drop rate).
    std::span<const int> costs;
    std::span<const int> rates;
    const char* question;     // the purchase panel's question
    const char* description;  // the purchase panel's description
    // The nuke's price is paid only from more gold than it costs, as the game always did.
    bool goldMustExceedPrice = false;

    int maxLevel() const { return firstLevel + static_cast<int>(costs.size()); }
};

// Every kind, in the order of the store's rows (the order of `powerUpType`).
std::span<const PowerUpKind> powerUpKinds();
const PowerUpKind& powerUpKind(StoreConstants::powerUpType type);

}  // namespace vantor
