#include "game/data/FirstRunSetup.h"

#include "engine/PreferenceStore.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/data/StoreConstants.h"

namespace vantor {

void firstRunSetup(engine::PreferenceStore& prefs) {
    prefs.setInt(keys::gold, 0);
    prefs.setInt(keys::prisms, 50);
    prefs.setInt(keys::tutComplete, 0);
    prefs.setInt(keys::firstGame, 1);
    prefs.setInt(keys::lives, 3);
    prefs.setInt(keys::highLevel, 1);
    prefs.setInt(keys::multiplier, 2);
    prefs.setInt(keys::multiplierSpawnRate, 5);
    prefs.setFloat(keys::fireRate, 1.0f);
    prefs.setFloat(keys::multiplierDur, 7.0f);
    prefs.setInt(keys::rapidSpawnRate, 5);
    prefs.setFloat(keys::rapidDur, 7.0f);
    prefs.setInt(keys::goldSpawnRate, 5);
    prefs.setFloat(keys::goldDur, 7.0f);
    prefs.setInt(keys::freezeSpawnRate, 3);
    prefs.setInt(keys::invSpawnRate, 3);
    prefs.setInt(keys::nukeSpawnRate, 3);
    prefs.setInt(keys::botSpawnRate, 0);
    prefs.setInt(keys::volume, 1);
    prefs.setInt(keys::goldLv, 1);
    prefs.setInt(keys::dpLv, 1);
    prefs.setInt(keys::freezeLv, 1);
    prefs.setInt(keys::invLv, 1);
    prefs.setInt(keys::nukeLv, 1);
    prefs.setInt(keys::botLv, 0);
    prefs.setInt(keys::frLv, 1);
    prefs.setInt(keys::rfLv, 1);

    for (const char* key : {keys::ACH_DeathsVal,
                            keys::ACH_DeathsLevel,
                            keys::ACH_GamesVal,
                            keys::ACH_GamesLevel,
                            keys::ACH_KillsVal,
                            keys::ACH_KillsLevel,
                            keys::ACH_TouchVal,
                            keys::ACH_TouchLevel,
                            keys::ACH_RobVal,
                            keys::ACH_RobLevel,
                            keys::ACH_AirstrikeVal,
                            keys::ACH_AirstrikeLevel,
                            keys::ACH_FinishBeforeSpawn,
                            keys::ACH_Reach20,
                            keys::ACH_KillBlob,
                            keys::ACH_Reach15NoLose,
                            keys::ACH_FinishBeforeSpawnCOL,
                            keys::ACH_Reach20COL,
                            keys::ACH_KillBlobCOL,
                            keys::ACH_Reach15NoLoseCOL,
                            keys::TutorialStep})
        prefs.setInt(key, 0);

    for (const char* ability : StoreConstants::purchaseTextsAbilities) prefs.setInt(ability, 0);
}

bool needsFirstRunSetup(const engine::PreferenceStore& prefs) {
    return savedData::readInt(prefs, keys::firstGame) != 1;
}

}  // namespace vantor
