/*
 * Runs one achievement row, chosen by buttonNum from two tables: counters with five paid levels,
 * and achievements paid once. updateTextsnStuff loads the saved values into the fields and redraws
 * the row; claimReward decides from those fields, so a refresh must come before it, as onStart
 * ensures. After paying, claimReward refreshes again, which moves the row to its next target or
 * switches its button off.
 */
#include "game/economy/achievementController.h"

#include <algorithm>
#include <array>
#include <string>
#include <variant>

#include "engine/Object.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"

namespace vantor {

namespace {

// A counter total to reach and the gold paid for reaching it.
struct Step {
    int target;
    int reward;
};

// The number of levels already claimed is the index of the next step. With 12 games played and one
// level claimed, steps[1] applies: target 10 is met and 200 gold is due.
struct CounterRow {
    const char* levelKey;
    const char* counterKey;
    const char* before;  // the description around the target: before, target, after
    const char* after;
    std::array<Step, achievementController::maxLevel> steps;  // by claimed levels 0 to 4
};

// Rows 1 to 6. A target is the counter's total since the first run, not the count since the
// last claim: counters are never reset.
constexpr std::array<CounterRow, 6> counterRows{{
    {keys::ACH_GamesLevel,
     keys::ACH_GamesVal,
     "Play ",
     " games",
     {{{5, 100}, {10, 200}, {50, 1000}, {100, 2000}, {1000, 10000}}}},
    {keys::ACH_DeathsLevel,
     keys::ACH_DeathsVal,
     "Die ",
     " times",
     {{{20, 100}, {50, 200}, {100, 500}, {1000, 1000}, {5000, 5000}}}},
    {keys::ACH_KillsLevel,
     keys::ACH_KillsVal,
     "Kill ",
     " enemies",
     {{{25, 200}, {50, 500}, {100, 1000}, {500, 2000}, {1000, 5000}}}},
    {keys::ACH_TouchLevel,
     keys::ACH_TouchVal,
     "Touch ",
     " blocks",
     {{{100, 500}, {200, 750}, {500, 1000}, {1000, 2000}, {5000, 7500}}}},
    {keys::ACH_RobLevel,
     keys::ACH_RobVal,
     "Use ",
     " Robot assists",
     {{{10, 500}, {20, 1000}, {50, 2000}, {100, 5000}, {500, 10000}}}},
    {keys::ACH_AirstrikeLevel,
     keys::ACH_AirstrikeVal,
     "Drop ",
     " Nukes",
     {{{15, 500}, {25, 1000}, {50, 2000}, {100, 5000}, {500, 10000}}}},
}};

// Two flags per achievement: the first says it was earned, the second that its reward was taken.
// claimReward writes only the second.
struct OneShotRow {
    const char* earnedKey;
    const char* collectedKey;
    int reward;
};

// Rows 7 to 10.
constexpr std::array<OneShotRow, 4> oneShotRows{{
    {keys::ACH_FinishBeforeSpawn, keys::ACH_FinishBeforeSpawnCOL, 5000},
    {keys::ACH_Reach20, keys::ACH_Reach20COL, 2000},
    {keys::ACH_KillBlob, keys::ACH_KillBlobCOL, 5000},
    {keys::ACH_Reach15NoLose, keys::ACH_Reach15NoLoseCOL, 5000},
}};

// One past the six counter rows. Callers try the counter table first, so a seventh counter row
// would take button 7 unless this number moved as well.
constexpr int kFirstOneShot = 7;

// Null for a number outside the table; a button number found in neither table refreshes only the
// gold text and claims nothing.
const CounterRow* counterRowOf(int buttonNum) {
    if (buttonNum < 1 || buttonNum > static_cast<int>(counterRows.size())) return nullptr;
    return &counterRows[static_cast<std::size_t>(buttonNum - 1)];
}

const OneShotRow* oneShotRowOf(int buttonNum) {
    int index = buttonNum - kFirstOneShot;
    if (index < 0 || index >= static_cast<int>(oneShotRows.size())) return nullptr;
    return &oneShotRows[static_cast<std::size_t>(index)];
}

}  // namespace

void achievementController::onStart() {
    updateTextsnStuff();
}

// Returns the saved number clamped to low and high, and logs when the stored value differs from it
// in type or size. A saved level of 9 with a limit of 5 is read as 5, with a warning.
std::int32_t achievementController::readChecked(const char* key, std::int32_t low,
                                                std::int32_t high) {
    engine::PreferenceStore& prefs = world().prefs();
    std::int32_t value = std::clamp(savedData::readInt(prefs, key), low, high);
    // An absent key is normal on a first run and is not logged; the test also has to precede the
    // lookup by key below.
    if (!prefs.hasKey(key)) return value;
    const auto& stored = prefs.values().at(key);
    const auto* whole = std::get_if<std::int32_t>(&stored);
    if (!whole) {
        world().log().warning(std::string("Saved value of \"") + key +
                              "\" is not a whole number; read as " + std::to_string(value));
    } else if (*whole != value) {
        world().log().warning(std::string("Saved value of \"") + key + "\" was " +
                              std::to_string(*whole) + ", outside " + std::to_string(low) + " to " +
                              std::to_string(high) + "; read as " + std::to_string(value));
    }
    return value;
}

void achievementController::updateTextsnStuff() {
    gold = readChecked(keys::gold, 0, savedData::bounds(*savedData::keyInfo(keys::gold)).max);
    if (goldText) goldText->text = "Gold " + std::to_string(gold);
    if (counterRowOf(buttonNum))
        refreshCounterRow();
    else if (oneShotRowOf(buttonNum))
        refreshOneShotRow();
}

// Needs a buttonNum that counterRowOf accepts, which updateTextsnStuff checks. Each counter key
// must also be known to savedData::keyInfo, whose result is dereferenced unchecked.
void achievementController::refreshCounterRow() {
    const CounterRow& row = *counterRowOf(buttonNum);
    achLvl = readChecked(row.levelKey, 0, maxLevel);
    curAmount =
        readChecked(row.counterKey, 0, savedData::bounds(*savedData::keyInfo(row.counterKey)).max);
    // At the top level there is no further step: index 5 would lie past the end of the array.
    if (achLvl < maxLevel) {
        const Step& step = row.steps[static_cast<std::size_t>(achLvl)];
        amountToNext = step.target;
        reward = step.reward;
    }
    // Levels 0 and 1 light no star, 2 and 3 one, 4 two, and 5 all three.
    if (achLvl >= 2) lightStars(achLvl == 4 ? 2 : 1);
    if (achLvl >= maxLevel) lightStars(3);

    if (achLvl < maxLevel && curAmount >= amountToNext) {
        // Claimable: the bar stays as it was.
        setPressable(true);
    } else {
        setPressable(false);
        // 12 games against a target of 50 fill the bar to 0.24. The targets in the table are all
        // above zero, so the division is defined.
        if (achLvl < maxLevel)
            setFill(static_cast<float>(static_cast<double>(curAmount) / amountToNext));
    }

    if (achLvl >= maxLevel) {
        // The description names the last target, also on a row first shown at this level.
        const Step& last = row.steps.back();
        if (achievementText)
            achievementText->text = row.before + std::to_string(last.target) + row.after;
        setFill(1);
        if (statusText) statusText->text = std::to_string(curAmount);
        if (rewardText) rewardText->text.clear();
        return;
    }
    if (achievementText)
        achievementText->text = row.before + std::to_string(amountToNext) + row.after;
    if (rewardText) rewardText->text = std::to_string(reward);
    if (statusText)
        statusText->text = std::to_string(curAmount) + " / " + std::to_string(amountToNext);
}

// Reuses the counter fields with other meanings: achLvl holds the earned flag and curAmount the
// collected flag, each 0 or 1. claimReward relies on the same reading.
void achievementController::refreshOneShotRow() {
    const OneShotRow& row = *oneShotRowOf(buttonNum);
    achLvl = readChecked(row.earnedKey, 0, 1);
    curAmount = readChecked(row.collectedKey, 0, 1);
    reward = row.reward;
    bool collected = curAmount != 0;
    if (achLvl == 0) {
        setFill(0);
        if (!collected && rewardText) rewardText->text = std::to_string(reward);
        setPressable(false);
    } else {
        setFill(1);
        if (collected) {
            setPressable(false);
            lightStars(3);
        } else {
            if (rewardText) rewardText->text = std::to_string(reward);
            setPressable(true);
        }
    }
    if (statusText) statusText->text = std::to_string(achLvl);
}

// Pays at most one level a call. A total of 12 games with nothing claimed pays 100 for target 5,
// then 200 for target 10 on the next press, and then waits for 50.
void achievementController::claimReward() {
    engine::PreferenceStore& prefs = world().prefs();
    if (const CounterRow* row = counterRowOf(buttonNum)) {
        // The last level offers nothing more, whatever the counter says.
        if (achLvl >= maxLevel || curAmount < amountToNext) return;
        savedData::addInt(prefs, row->levelKey, 1);
        // reward still holds the claimed step's amount here; the refresh below replaces it with
        // the next step's, so the payment must come first.
        savedData::addInt(prefs, keys::gold, reward);
        updateTextsnStuff();
    } else if (const OneShotRow* oneShot = oneShotRowOf(buttonNum)) {
        // Paid once: an achievement not earned, or already collected, pays nothing.
        if (achLvl == 0 || curAmount != 0) return;
        // Set before the refresh, which reads the flag back, switches the button off and lights
        // the stars.
        prefs.setInt(oneShot->collectedKey, 1);
        savedData::addInt(prefs, keys::gold, reward);
        // Cleared here because refreshOneShotRow leaves this label untouched once the reward is
        // collected.
        if (rewardText) rewardText->text.clear();
        updateTextsnStuff();
    }
}

void achievementController::setPressable(bool pressable) {
    if (ClaimReward) ClaimReward->interactable = pressable;
}

void achievementController::setFill(float fill) {
    // The clamp keeps the fill between empty and full for whatever value a caller works out.
    if (filledRect) filledRect->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

// Lights the first count stars, at most three, skipping any not set. Nothing here turns a star
// back to its unlit colour.
void achievementController::lightStars(int count) {
    engine::Ref<engine::Image>* stars[] = {&Star1, &Star2, &Star3};
    for (int i = 0; i < count && i < 3; ++i)
        if (*stars[i]) (*stars[i])->color = litStar;
}

}  // namespace vantor
