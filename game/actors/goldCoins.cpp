/*
 * Pays the character for touching the coins, with the amount worked out from the saved level at
 * that moment.
 */
#include "game/actors/goldCoins.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "game/actors/PickupContact.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"

namespace vantor {

int goldCoins::goldFor(int goldLv) {
    if (goldLv >= 1 && goldLv <= 4) return 100 * goldLv;
    if (goldLv == 5) return 1000;
    return 0;
}

void goldCoins::onTriggerBegin(engine::Object& other) {
    if (!pickup::isPlayer(other)) return;
    int gold = goldFor(savedData::readInt(world().prefs(), keys::goldLv));
    GameController* game = pickup::gameOf(world());
    // With a level outside 1 to 5 the amount is 0 and no gold is added, yet the sound, the report
    // and the removal still follow.
    if (game && gold > 0) game->addGold(gold);
    // The shared source follows the sound switch itself.
    pickup::playShared(world(), collect);
    pickup::reportCollected(world(), spawnRules::ItemKind::goldCoins);
    object().destroy();
}

}  // namespace vantor
