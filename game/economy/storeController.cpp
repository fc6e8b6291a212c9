#include "game/economy/storeController.h"

#include <limits>
#include <string>
#include <variant>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/economy/DailyRewardController.h"

namespace vantor {

namespace {

using Kind = StoreConstants::powerUpType;

constexpr std::array<Kind, StoreConstants::powerUpTypeCount> kindsInOrder{
    Kind::gold, Kind::doublePoints, Kind::freeze,   Kind::invincibility, Kind::nuke,
    Kind::bot,  Kind::lives,        Kind::fireRate, Kind::rapidFire};

constexpr int abilityCount = static_cast<int>(StoreConstants::purchaseTextsAbilities.size());

std::string priceLine(int price) {
    return std::to_string(price) + " Gold";
}

}  // namespace

const char* storeController::questionOf(Kind kind) {
    switch (kind) {
        case Kind::gold:
            return "Purchase Gold Upgrade?";
        case Kind::doublePoints:
            return "Purchase Double Points Upgrade?";
        case Kind::freeze:
            return "Purchase Freeze Upgrade?";
        case Kind::invincibility:
            return "Purchase Invincibility Upgrade?";
        case Kind::nuke:
            return "Purchase Nuke Upgrade?";
        case Kind::bot:
            return "Purchase Bot Upgrade?";
        case Kind::lives:
            return "Purchase Lives Upgrade?";
        case Kind::fireRate:
            return "Purchase Fire Rate Upgrade?";
        case Kind::rapidFire:
            return "Purchase Rapid Fire Upgrade?";
    }
    return "";
}

const char* storeController::descriptionOf(Kind kind) {
    switch (kind) {
        case Kind::gold:
            return "Upgrades gold bonus, and increases drop rate";
        case Kind::doublePoints:
            return "Increases double points duration and drop rate";
        case Kind::freeze:
            return "Increases freeze duration and drop rate";
        case Kind::invincibility:
            // The spelling is the shipped text's.
            return "Increases invinvibility duration and drop rate";
        case Kind::nuke:
            return "Increases nuke drop rate";
        case Kind::bot:
            return "Increases Bot strength and drop rate";
        case Kind::lives:
            return "Increases the number of lives";
        case Kind::fireRate:
            return "Increases the fire rate of your blaster";
        case Kind::rapidFire:
            return "Increases the rapid fire drop rate and duration";
    }
    return "";
}

bool& storeController::pendingFlag(Kind kind) {
    switch (kind) {
        case Kind::gold:
            return goldP;
        case Kind::doublePoints:
            return dpP;
        case Kind::freeze:
            return freezeP;
        case Kind::invincibility:
            return invP;
        case Kind::nuke:
            return nukeP;
        case Kind::bot:
            return botP;
        case Kind::lives:
            return livesP;
        case Kind::fireRate:
            return frP;
        case Kind::rapidFire:
            return rfP;
    }
    return goldP;
}

int& storeController::levelField(Kind kind) {
    switch (kind) {
        case Kind::gold:
            return goldLv;
        case Kind::doublePoints:
            return dpLv;
        case Kind::freeze:
            return freezeLv;
        case Kind::invincibility:
            return invLv;
        case Kind::nuke:
            return nukeLv;
        case Kind::bot:
            return botLv;
        case Kind::lives:
            return livesLv;
        case Kind::fireRate:
            return frLv;
        case Kind::rapidFire:
            return rfLv;
    }
    return goldLv;
}

void storeController::onCreate() {
    switchView_.subscribe(switchViewButton.get());
    abilityClicks_.clear();
    for (int j = 0; j < static_cast<int>(abilitiesButtons.size()); ++j) {
        abilityClicks_.emplace_back([this, j] { OnAbilityButtonPress(j); });
        abilityClicks_.back().subscribe(abilitiesButtons[static_cast<std::size_t>(j)].get());
    }
    closeClicks_.clear();
    for (const engine::Ref<engine::Button>& close : closePurchaseButtons) {
        closeClicks_.emplace_back([this] { OnPurchaseCancelled(); });
        closeClicks_.back().subscribe(close.get());
    }
    for (int j = 0; j < static_cast<int>(abilitiesImages.size()) && j < abilityCount; ++j) {
        const engine::Ref<engine::Image>& picture = abilitiesImages[static_cast<std::size_t>(j)];
        bool owned =
            savedData::readInt(world().prefs(), StoreConstants::purchaseTextsAbilities[j]) == 1;
        if (picture) picture->sprite = owned ? ownedAbilityImage : unownedAbilityImage;
    }
    if (DailyRewardController* rewards = dailyRewardController.get()) {
        rewards->FetchDailyRewardInfo(false);
        rewardsClick_.subscribe(rewards->DailyRewardButton());
    }
}

void storeController::onDisable() {
    rewardsClick_.unsubscribe();
}

void storeController::FetchRewards() {
    if (DailyRewardController* rewards = dailyRewardController.get())
        rewards->FetchDailyRewardInfo(true);
}

void storeController::onStart() {
    repairSavedValues();
    gold = savedData::readInt(world().prefs(), keys::gold);
    ResetPrismGoldCounts();
    GetLevels();
    for (std::size_t j = 0; j < powerUpViews.size(); ++j) {
        PowerUpView* row = powerUpViews[j].get();
        if (!row) continue;
        if (j < powerUpLevels.size()) row->SetItems(powerUpLevels[j]);
        engine::Ref<storeController> self = this;
        int id = row->ButtonPress.subscribe([self](Kind kind) {
            if (self) self->OnStoreButtonPress(kind);
        });
        rowSubscriptions_.emplace_back(powerUpViews[j], id);
    }
    clearSelection();
}

void storeController::onDestroy() {
    switchView_.unsubscribe();
    for (ButtonSubscription& click : abilityClicks_) click.unsubscribe();
    for (ButtonSubscription& click : closeClicks_) click.unsubscribe();
    for (auto& [row, id] : rowSubscriptions_)
        if (row) row->ButtonPress.unsubscribe(id);
    rowSubscriptions_.clear();
}

void storeController::repairSavedValues() {
    engine::PreferenceStore& prefs = world().prefs();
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
    for (Kind kind : kindsInOrder)
        check(StoreConstants::levelKey(kind), StoreConstants::firstLevel(kind),
              StoreConstants::maxLevel(kind));
}

void storeController::GetLevels() {
    for (Kind kind : kindsInOrder) {
        int level = savedData::readInt(world().prefs(), StoreConstants::levelKey(kind),
                                       StoreConstants::firstLevel(kind));
        levelField(kind) =
            std::clamp(level, StoreConstants::firstLevel(kind), StoreConstants::maxLevel(kind));
    }
    powerUpLevels.clear();
    for (Kind kind : kindsInOrder) powerUpLevels.push_back(levelField(kind));
}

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
    gold = savedData::readInt(world().prefs(), keys::gold);
    if (goldText) goldText->text = "Gold: " + std::to_string(gold);
    showPrisms();
}

void storeController::showPrisms() {
    if (prismText)
        prismText->text =
            "Prisms: " + std::to_string(savedData::readInt(world().prefs(), keys::prisms));
}

void storeController::clearSelection() {
    for (Kind kind : kindsInOrder) pendingFlag(kind) = false;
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
    std::optional<int> price = StoreConstants::nextLevelPrice(kind, levelField(kind));
    if (!price) {
        if (costText) costText->text = "MAX!";
        if (confirmPurchaseButton) confirmPurchaseButton->interactable = false;
        return;
    }
    if (costText) costText->text = priceLine(*price);
    pendingFlag(kind) = true;
    if (confirmPurchaseButton) confirmPurchaseButton->interactable = true;
}

void storeController::OnStoreButtonPress(Kind type) {
    GetLevels();
    openUpgrade(type);
}

void storeController::OnAbilityButtonPress(int buttonNum) {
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

void storeController::OnPurchaseCancelled() {
    currentAbility = -1;
    clearSelection();
}

void storeController::purchase() {
    engine::PreferenceStore& prefs = world().prefs();
    if (currentAbility >= 0 && currentAbility < abilityCount) {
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
    for (Kind kind : kindsInOrder) {
        if (!pendingFlag(kind)) continue;
        std::optional<int> price = StoreConstants::nextLevelPrice(kind, levelField(kind));
        if (!price) continue;
        // The saved gold, not the amount last shown: gold credited since (a daily reward) is
        // kept, not overwritten.
        gold = savedData::readInt(prefs, keys::gold);
        bool enough = kind == Kind::nuke ? gold > *price : gold >= *price;
        if (!enough) {
            show(InsufficientFunds);
            continue;
        }
        prefs.setInt(keys::gold, gold - *price);
        gold = savedData::readInt(prefs, keys::gold);
        const char* levelKey = StoreConstants::levelKey(kind);
        int reached = levelField(kind) + 1;
        prefs.setInt(levelKey, reached);
        if (const char* rateKey = StoreConstants::dropRateKey(kind))
            if (std::optional<int> rate = StoreConstants::dropRateAtLevel(kind, reached))
                prefs.setInt(rateKey, *rate);
        ReStart();
    }
    showPanel(false);
    ReStart();
    currentAbility = -1;
}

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
    if (switchViewText) switchViewText->text = powerUpViewShowing ? "Abilities" : "Power Ups";
}

void storeController::openFromEntryPoint(Kind kind) {
    gold = savedData::readInt(world().prefs(), keys::gold);
    GetLevels();
    if (levelField(kind) >= StoreConstants::maxLevel(kind)) {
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
