/*
 * Turns button presses in the store into a selection, and a confirmed selection into changed
 * preferences. The selection is either currentAbility or pendingUpgrade; opening one drops the
 * other, and purchase acts on whichever is set. The preferences hold the real balances and levels,
 * while gold and powerUpLevels are copies that must be reread after a change, which ReStart does
 * along with the labels and rows. onStart repairs the saved values before the first of these
 * reads.
 */
#include "game/economy/storeController.h"

#include <limits>
#include <string>
#include <variant>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/PowerUpKinds.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/economy/DailyRewardController.h"

namespace vantor {

namespace {

using Kind = StoreConstants::powerUpType;

constexpr int abilityCount = static_cast<int>(StoreConstants::purchaseTextsAbilities.size());

std::string priceLine(int price) {
    return std::to_string(price) + " Gold";
}

}  // namespace

const char* storeController::questionOf(Kind kind) {
    return powerUpKind(kind).question;
}

const char* storeController::descriptionOf(Kind kind) {
    return powerUpKind(kind).description;
}

// Answers from powerUpLevels, not from the preferences, so callers that need the current level run
// GetLevels first. Before the list is filled, a kind counts as being at its first level.
int storeController::levelOf(Kind kind) const {
    auto index = static_cast<std::size_t>(kind);
    return index < powerUpLevels.size() ? powerUpLevels[index] : StoreConstants::firstLevel(kind);
}

void storeController::onCreate() {
    switchView_ = engine::listenTo(switchViewButton.get(), [this] { OnSwitchViewButttonPressed(); });
    abilityClicks_.clear();
    // Each handler captures j by value and so keeps its own button's index; a reference would
    // dangle once the loop ends.
    for (int j = 0; j < static_cast<int>(abilitiesButtons.size()); ++j) {
        abilityClicks_.push_back(
            engine::listenTo(abilitiesButtons[static_cast<std::size_t>(j)].get(),
                             [this, j] { OnAbilityButtonPress(j); }));
    }
    closeClicks_.clear();
    for (const engine::Ref<engine::Button>& close : closePurchaseButtons) {
        closeClicks_.push_back(engine::listenTo(close.get(), [this] { OnPurchaseCancelled(); }));
    }
    for (int j = 0; j < static_cast<int>(abilitiesImages.size()) && j < abilityCount; ++j) {
        const engine::Ref<engine::Image>& picture = abilitiesImages[static_cast<std::size_t>(j)];
        bool owned =
            savedData::readInt(world().prefs(), StoreConstants::purchaseTextsAbilities[j]) == 1;
        if (picture) picture->sprite = owned ? ownedAbilityImage : unownedAbilityImage;
    }
    if (DailyRewardController* rewards = dailyRewardController.get()) {
        rewards->FetchDailyRewardInfo(false);
        rewardsClick_ = engine::listenTo(rewards->DailyRewardButton(), [this] { FetchRewards(); });
    }
}

void storeController::onDisable() {
    rewardsClick_.reset();
}

void storeController::FetchRewards() {
    if (DailyRewardController* rewards = dailyRewardController.get())
        rewards->FetchDailyRewardInfo(true);
}

// The repair must come first: the gold label and the levels read below would otherwise show values
// that the repair then changes.
void storeController::onStart() {
    repairSavedValues();
    gold = savedData::readInt(world().prefs(), keys::gold);
    ResetPrismGoldCounts();
    GetLevels();
    for (std::size_t j = 0; j < powerUpViews.size(); ++j) {
        PowerUpView* row = powerUpViews[j].get();
        if (!row) continue;
        if (j < powerUpLevels.size()) row->SetItems(powerUpLevels[j]);
        rowPresses_.push_back(row->ButtonPress.add([this](Kind kind) { OnStoreButtonPress(kind); }));
    }
    clearSelection();
}

void storeController::onDestroy() {
    switchView_.reset();
    abilityClicks_.clear();
    closeClicks_.clear();
    rowPresses_.clear();
}

void storeController::repairSavedValues() {
    engine::PreferenceStore& prefs = world().prefs();
    // An absent key is left absent, so readers still apply their own default. A value of the wrong
    // type becomes the lower bound, and a number out of range becomes the nearer bound: saved gold
    // of -50 turns into 0.
    auto check = [&](const char* key, int low, int high) {
        if (!prefs.hasKey(key)) return;
        const auto& value = prefs.values().at(key);
        const auto* stored = std::get_if<std::int32_t>(&value);
        int replacement = 0;
        std::string was;
        if (!stored) {
            replacement = low;
            was = "not a whole number";
        } else if (*stored < low || *stored > high) {
            replacement = *stored < low ? low : high;
            was = std::to_string(*stored) + ", outside " + std::to_string(low) + " to " +
                  std::to_string(high);
        } else {
            return;
        }
        prefs.setInt(key, replacement);
        world().log().warning("Store: saved \"" + std::string(key) + "\" was " + was + "; set to " +
                              std::to_string(replacement));
    };
    constexpr int most = std::numeric_limits<std::int32_t>::max();
    check(keys::gold, 0, most);
    check(keys::prisms, 0, most);
    // Each kind brings its own range, so a level saved above the kind's maximum drops to that
    // maximum.
    for (const PowerUpKind& kind : powerUpKinds())
        check(kind.levelKey, kind.firstLevel, kind.maxLevel());
}

// Rebuilds the list from the preferences, one entry per kind. levelOf indexes it by the enum's
// value, so powerUpKinds must list the kinds in that same order. The clamp keeps a level within
// its kind's range even if the preference was changed after the repair at start.
void storeController::GetLevels() {
    powerUpLevels.clear();
    for (const PowerUpKind& kind : powerUpKinds()) {
        int level = savedData::readInt(world().prefs(), kind.levelKey, kind.firstLevel);
        powerUpLevels.push_back(std::clamp(level, kind.firstLevel, kind.maxLevel()));
    }
}

// Brings the copies, labels and rows back in line with the preferences after a purchase. It also
// saves, through ResetPrismGoldCounts, and drops the pending upgrade, but leaves currentAbility to
// the caller.
void storeController::ReStart() {
    gold = savedData::readInt(world().prefs(), keys::gold);
    ResetPrismGoldCounts();
    GetLevels();
    for (std::size_t j = 0; j < powerUpViews.size() && j < powerUpLevels.size(); ++j)
        if (PowerUpView* row = powerUpViews[j].get()) row->SetItems(powerUpLevels[j]);
    clearSelection();
}

void storeController::ResetPrismGoldCounts() {
    world().prefs().save();
    // Gold is reread because a caller may have credited the preferences directly, as the video
    // reward does.
    gold = savedData::readInt(world().prefs(), keys::gold);
    if (goldText) goldText->text = "Gold: " + std::to_string(gold);
    showPrisms();
}

void storeController::showPrisms() {
    if (prismText)
        prismText->text =
            "Prisms: " + std::to_string(savedData::readInt(world().prefs(), keys::prisms));
}

// Drops the upgrade only. A caller that also means to drop the ability must set currentAbility to
// -1 itself.
void storeController::clearSelection() {
    pendingUpgrade.reset();
}

void storeController::showPanel(bool shown) {
    if (upgradeImage) upgradeImage->object().setActive(shown);
}

void storeController::show(const engine::Ref<engine::Object>& notice) {
    if (notice) notice->setActive(true);
}

void storeController::openUpgrade(Kind kind) {
    // One selection at a time: what the panel shows is all that a confirmation buys.
    clearSelection();
    currentAbility = -1;
    showPanel(true);
    if (purchaseText) purchaseText->text = questionOf(kind);
    if (flavorText) flavorText->text = descriptionOf(kind);
    std::optional<int> price = StoreConstants::nextLevelPrice(kind, levelOf(kind));
    // At the maximum there is no next price. pendingUpgrade stays empty, so a call to purchase
    // would buy nothing even apart from the disabled button.
    if (!price) {
        if (costText) costText->text = "MAX!";
        if (confirmPurchaseButton) confirmPurchaseButton->interactable = false;
        return;
    }
    if (costText) costText->text = priceLine(*price);
    pendingUpgrade = kind;
    if (confirmPurchaseButton) confirmPurchaseButton->interactable = true;
}

void storeController::OnStoreButtonPress(Kind type) {
    GetLevels();
    openUpgrade(type);
}

void storeController::OnAbilityButtonPress(int buttonNum) {
    // onCreate wires every ability button in the scene, which may be more than there are
    // abilities; the extra ones stop here before indexing the text arrays.
    if (buttonNum < 0 || buttonNum >= abilityCount) return;
    clearSelection();
    currentAbility = buttonNum;
    showPanel(true);
    bool owned =
        savedData::readInt(world().prefs(), StoreConstants::purchaseTextsAbilities[buttonNum]) != 0;
    if (purchaseText) purchaseText->text = StoreConstants::purchaseTextsAbilities[buttonNum];
    if (costText)
        costText->text =
            owned ? "Acquired!" : std::to_string(StoreConstants::abilityPrismCost) + " Prisms";
    if (flavorText) flavorText->text = StoreConstants::flavorTextsAbilities[buttonNum];
    if (confirmPurchaseButton) confirmPurchaseButton->interactable = !owned;
}

// Only the selection is dropped; the panel's visibility is not touched here.
void storeController::OnPurchaseCancelled() {
    currentAbility = -1;
    clearSelection();
}

void storeController::purchase() {
    engine::PreferenceStore& prefs = world().prefs();
    if (currentAbility >= 0 && currentAbility < abilityCount) {
        // The ability's title doubles as its preference key, so rewording a title would make an
        // ability already bought look unowned.
        const char* key = StoreConstants::purchaseTextsAbilities[currentAbility];
        int prisms = savedData::readInt(prefs, keys::prisms);
        if (savedData::readInt(prefs, key) != 0) {
            // Already owned: nothing to buy (the confirm button is off for it anyway).
        } else if (prisms >= StoreConstants::abilityPrismCost) {
            prefs.setInt(keys::prisms, prisms - StoreConstants::abilityPrismCost);
            prefs.setInt(key, 1);
            showPrisms();
            auto index = static_cast<std::size_t>(currentAbility);
            if (index < abilitiesImages.size() && abilitiesImages[index])
                abilitiesImages[index]->sprite = ownedAbilityImage;
        } else {
            show(InsufficientFunds);
        }
    }
    // buyUpgrade takes the kind by value, which matters because its ReStart empties pendingUpgrade
    // while it is still running.
    if (pendingUpgrade) buyUpgrade(*pendingUpgrade);
    showPanel(false);
    // Runs after a refused purchase too, and for an ability it is the step that saves the prisms
    // spent and the ownership.
    ReStart();
    currentAbility = -1;
}

void storeController::buyUpgrade(Kind kind) {
    engine::PreferenceStore& prefs = world().prefs();
    std::optional<int> price = StoreConstants::nextLevelPrice(kind, levelOf(kind));
    if (!price) return;
    // The saved gold, not the amount last shown: gold credited since (a daily reward) is kept,
    // not overwritten.
    gold = savedData::readInt(prefs, keys::gold);
    const PowerUpKind& row = powerUpKind(kind);
    // The flag decides the case of an exact match: with a price of 500, a balance of 500 buys the
    // level only when the flag is off, while 501 buys it either way.
    bool enough = row.goldMustExceedPrice ? gold > *price : gold >= *price;
    if (!enough) {
        show(InsufficientFunds);
        return;
    }
    prefs.setInt(keys::gold, gold - *price);
    gold = savedData::readInt(prefs, keys::gold);
    // powerUpLevels still holds the level from before the purchase, so adding one gives the level
    // just bought. Calling GetLevels or ReStart earlier would make this one too high.
    int reached = levelOf(kind) + 1;
    prefs.setInt(row.levelKey, reached);
    // Kinds with a drop rate store it beside the level, and the two must change together; where no
    // rate exists for the level, the old one stays.
    if (row.dropRateKey)
        if (std::optional<int> rate = StoreConstants::dropRateAtLevel(kind, reached))
            prefs.setInt(row.dropRateKey, *rate);
    ReStart();
}

// Trades one fixed lot at the same rate both ways. With 25000 gold and 3 prisms, buying prisms
// leaves 5000 gold and 53 prisms.
void storeController::ExchangeCurrency(bool goldForPrisms) {
    engine::PreferenceStore& prefs = world().prefs();
    int owned = savedData::readInt(prefs, goldForPrisms ? keys::gold : keys::prisms);
    int price = goldForPrisms ? goldPerExchange : prismsPerExchange;
    if (owned < price) {
        show(InsufficientFunds);
        return;
    }
    const char* gained = goldForPrisms ? keys::prisms : keys::gold;
    int amount = goldForPrisms ? prismsPerExchange : goldPerExchange;
    // Subtracting from the limit avoids the overflow that adding to the balance could cause. For
    // gold, a balance above 2147463647 is refused, and since the price is taken only further down,
    // a refusal costs nothing.
    if (savedData::readInt(prefs, gained) > std::numeric_limits<std::int32_t>::max() - amount) {
        // The sum would stop at the limit and the rest of the lot would be lost.
        world().log().warning(std::string("Store: exchange refused; \"") + gained +
                              "\" is at its limit");
        return;
    }
    prefs.setInt(goldForPrisms ? keys::gold : keys::prisms, owned - price);
    savedData::addInt(prefs, gained, amount);
    gold = savedData::readInt(prefs, keys::gold);
    if (goldText) goldText->text = "Gold: " + std::to_string(gold);
    showPrisms();
}

void storeController::OnSwitchViewButttonPressed() {
    powerUpViewShowing = !powerUpViewShowing;
    if (powerUpsScrollView) powerUpsScrollView->setActive(powerUpViewShowing);
    if (abilitiesScrollView) abilitiesScrollView->setActive(!powerUpViewShowing);
    // The label names the view the button leads to, not the one now showing.
    if (switchViewText) switchViewText->text = powerUpViewShowing ? "Abilities" : "Power Ups";
}

void storeController::openFromEntryPoint(Kind kind) {
    gold = savedData::readInt(world().prefs(), keys::gold);
    // levelOf reads the list, so it is refreshed before the comparison with the maximum.
    GetLevels();
    if (levelOf(kind) >= StoreConstants::maxLevel(kind)) {
        show(maxed);
        return;
    }
    openUpgrade(kind);
}

void storeController::goldBuy() {
    openFromEntryPoint(Kind::gold);
}
void storeController::dpBuy() {
    openFromEntryPoint(Kind::doublePoints);
}
void storeController::freezeBuy() {
    openFromEntryPoint(Kind::freeze);
}
void storeController::invBuy() {
    openFromEntryPoint(Kind::invincibility);
}
void storeController::nukeBuy() {
    openFromEntryPoint(Kind::nuke);
}
void storeController::botBuy() {
    openFromEntryPoint(Kind::bot);
}
void storeController::livesBuy() {
    openFromEntryPoint(Kind::lives);
}
void storeController::frBuy() {
    openFromEntryPoint(Kind::fireRate);
}
void storeController::rfBuy() {
    openFromEntryPoint(Kind::rapidFire);
}

}  // namespace vantor
