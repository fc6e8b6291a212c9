#pragma once
// The seven abilities by index into StoreConstants::purchaseTextsAbilities; each name is also
// the preference key whose value 1 records ownership.

#include "game/data/StoreConstants.h"

namespace vantor {

enum class Ability {
    LoneRanger = 0,
    MrSandman = 1,
    Poisoner = 2,
    Cannibal = 3,
    BoomSquad = 4,
    MidasTouch = 5,
    Teleporter = 6,
};

constexpr const char* abilityKey(Ability ability) {
    return StoreConstants::purchaseTextsAbilities[static_cast<int>(ability)];
}

}  // namespace vantor
