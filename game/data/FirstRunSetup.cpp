/*
 * Fills a preference store with starting values and reports when that overwrites a player's
 * progress. The check reads one key, "firstGame", and the set-up writes the 1 that the check looks
 * for, so a store that has been set up no longer asks for it. The guarded path takes a snapshot,
 * overwrites, compares, and then copies the file aside only if a held value changed. Neither path
 * saves the store here.
 */
#include "game/data/FirstRunSetup.h"

#include <map>
#include <string>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/data/StoreConstants.h"

namespace vantor {

void firstRunSetup(engine::PreferenceStore& prefs) {
    prefs.setInt(keys::gold, 0);
    prefs.setInt(keys::prisms, 50);
    prefs.setInt(keys::tutComplete, 0);
    // Marks the set-up as done: with any other value needsFirstRunSetup stays true, and the next
    // set-up would reset progress again.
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

    // Ability names serve as keys, so this also clears ownership of abilities already bought.
    for (const char* ability : StoreConstants::purchaseTextsAbilities) prefs.setInt(ability, 0);
}

void setUpFirstRun(engine::PreferenceStore& prefs, engine::Log& log) {
    // Taken by value before the overwrite; a reference would show the new values and the
    // comparison below would find no change.
    const std::map<std::string, engine::PreferenceStore::Value> before = prefs.values();
    // Worded now because firstRunSetup sets the key to 1, which would hide the value that led
    // here.
    const std::string mark = prefs.hasKey(keys::firstGame)
                                 ? "\"firstGame\" " + std::to_string(prefs.getInt(keys::firstGame))
                                 : "no \"firstGame\"";
    firstRunSetup(prefs);  // in memory only: the file still holds what was there
    int reset = 0;
    // Walks the old keys only, so newly added ones don't count. Held gold 120 and lives 3 give a
    // count of 1: gold becomes 0, lives stay 3. The at() lookup relies on the set-up never
    // removing a key.
    for (const auto& [key, value] : before)
        if (key != keys::firstGame && prefs.values().at(key) != value) ++reset;
    // An empty store ends here, with no copy and no warning.
    if (reset == 0) return;
    const std::filesystem::path copy = prefs.keepCopy("before-first-run");
    log.warning("Saved data with " + mark + " gets the first-run set-up, which resets " +
                std::to_string(reset) + " saved values; " +
                (copy.empty() ? std::string("no copy of its file could be kept")
                              : "its file as it was is kept as " + copy.string()));
}

bool needsFirstRunSetup(const engine::PreferenceStore& prefs) {
    return savedData::readInt(prefs, keys::firstGame) != 1;
}

}  // namespace vantor
