#pragma once
// The store scene's controller: the gold and prism labels, the purchase panel, the two views
// (upgrades and abilities), the purchases themselves and the currency exchange. Every purchase
// is written to the preference store when it happens; the store is saved at start, after every
// confirmation and after a paid video (ResetPrismGoldCounts).

#include <array>
#include <optional>
#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "engine/Text.h"
#include "game/data/StoreConstants.h"
#include "game/economy/PowerUpView.h"

namespace vantor {

class DailyRewardController;

class storeController : public engine::Component {
public:
    using Kind = StoreConstants::powerUpType;

    static constexpr int goldPerExchange = 20000;
    static constexpr int prismsPerExchange = 50;

    // Set by the scene.
    engine::Ref<engine::Text> goldText, prismText;
    int gold = 0;  // "gold" as last read
    engine::Ref<engine::Object> maxed;
    engine::Ref<engine::Image> upgradeImage;  // the purchase panel
    engine::Ref<engine::Text> purchaseText, costText, flavorText;
    engine::Ref<engine::Object> InsufficientFunds;
    // The pending upgrade selection: set only while the panel shows a level to buy.
    std::optional<Kind> pendingUpgrade;
    std::vector<engine::Ref<PowerUpView>> powerUpViews;  // by powerUpType value
    engine::Ref<engine::Object> powerUpsScrollView, abilitiesScrollView;
    engine::Ref<engine::Button> switchViewButton;
    engine::Ref<engine::Text> switchViewText;
    std::vector<engine::Ref<engine::Button>> abilitiesButtons;  // by ability index
    std::vector<engine::Ref<engine::Image>> abilitiesImages;
    engine::SpriteRef ownedAbilityImage, unownedAbilityImage;
    std::vector<engine::Ref<engine::Button>> closePurchaseButtons;
    engine::Ref<engine::Button> confirmPurchaseButton;
    // The daily-reward calendar: fetched without display when the store is made, and with
    // display from its button (FetchRewards).
    engine::Ref<DailyRewardController> dailyRewardController;

    std::vector<int> powerUpLevels;  // the levels as last read, in powerUpType order
    bool powerUpViewShowing = true;
    int currentAbility = -1;

    void OnStoreButtonPress(Kind type);
    void OnAbilityButtonPress(int buttonNum);
    void OnPurchaseCancelled();
    void OnSwitchViewButttonPressed();
    void purchase();
    void ExchangeCurrency(bool goldForPrisms);
    // Saves the preference store and shows the saved gold and prisms.
    void ResetPrismGoldCounts();
    // Opens the daily-reward calendar.
    void FetchRewards();

    void goldBuy();
    void dpBuy();
    void freezeBuy();
    void invBuy();
    void nukeBuy();
    void botBuy();
    void livesBuy();
    void frBuy();
    void rfBuy();

    // The panel's texts of a kind.
    static const char* questionOf(Kind kind);
    static const char* descriptionOf(Kind kind);

protected:
    void onCreate() override;
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void GetLevels();
    void ReStart();
    int levelOf(Kind kind) const;
    // Buys the level after the kind's current one when the saved gold pays for it.
    void buyUpgrade(Kind kind);
    void clearSelection();
    // Shows the panel with the kind's question, next price and description, and selects it.
    void openUpgrade(Kind kind);
    // The per-kind entry points: the `maxed` notice at the maximum, else the panel.
    void openFromEntryPoint(Kind kind);
    // Saved values the store reads that are out of range are replaced, each with a warning.
    void repairSavedValues();
    void showPanel(bool shown);
    void show(const engine::Ref<engine::Object>& notice);
    void showPrisms();

    engine::Subscription switchView_;
    std::vector<engine::Subscription> abilityClicks_;
    std::vector<engine::Subscription> closeClicks_;
    engine::Subscription rewardsClick_;
    std::vector<engine::Subscription> rowPresses_;
};

}  // namespace vantor
