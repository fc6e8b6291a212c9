// The store scene as the player meets it: upgrade rows, the purchase panel, abilities and the
// currency exchange, each purchase in the preference store (and its file) when it happens.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "StoreSceneFixture.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "game/assets/Sprites.h"

namespace {

using storetest::StoreWorld;
using Kind = vantor::StoreConstants::powerUpType;

// Puts a balance where another lot would overflow, and serves as a level far out of range.
constexpr int kIntMax = std::numeric_limits<std::int32_t>::max();

// The drop rates of the kinds that have one. A purchase is checked against the whole list, so that
// writing to a neighbour's key is noticed.
const std::vector<const char*> kRateKeys{"goldSpawnRate", "multiplierSpawnRate", "freezeSpawnRate",
                                         "invSpawnRate",  "nukeSpawnRate",       "botSpawnRate",
                                         "rapidSpawnRate"};

// One attempt to buy the next level, with the balance before it and the outcome expected.
struct UpgradeCase {
    const char* row;  // the row, as named in the scene
    const char* levelKey;
    int level;  // before
    int gold;   // before
    // Must begin with the amount in digits, because the test also reads the price from this text.
    const char* priceLine;
    bool bought;
    // Null for a refused purchase, and for lives and fire rate, which have no drop rate.
    const char* rateKey;  // written on a purchase, or none
    int rate;
};

class StoreUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

// The player taps the row's next mark, reads the price and confirms.
TEST_P(StoreUpgrade, ConfirmedFromTheRow) {
    const UpgradeCase& c = GetParam();
    StoreWorld s;
    s.world.prefs().setInt(c.levelKey, c.level);
    s.world.prefs().setInt("gold", c.gold);
    std::map<std::string, int> ratesBefore;
    // Noted before the store opens, so a rate altered by the opening itself would be caught too.
    for (const char* key : kRateKeys) ratesBefore[key] = s.saved(key);
    s.open();

    // A mark carries the level it leads to: with goldLv at 1 the one to press is "Gold Row Mark
    // 2".
    ASSERT_TRUE(s.press(std::string(c.row) + " Row Mark " + std::to_string(c.level + 1)));
    EXPECT_TRUE(s.shown("Purchase Panel"));
    EXPECT_EQ(s.text("Purchase Price"), c.priceLine);
    ASSERT_TRUE(s.press("Confirm Purchase Button"));

    // The panel closes on a refusal as well; the notice is what tells the two outcomes apart.
    EXPECT_FALSE(s.shown("Purchase Panel"));
    EXPECT_EQ(s.shown("Insufficient Funds"), !c.bought);
    // std::stoi stops at the first character that is not part of the number, so "7500 Gold" gives
    // 7500.
    int price = std::stoi(c.priceLine);
    int goldAfter = c.bought ? c.gold - price : c.gold;
    int levelAfter = c.bought ? c.level + 1 : c.level;
    EXPECT_EQ(s.saved("gold"), goldAfter);
    EXPECT_EQ(s.saved(c.levelKey), levelAfter);
    EXPECT_EQ(s.text("Gold Label"), "Gold: " + std::to_string(goldAfter));
    for (const char* key : kRateKeys) {
        // rateKey is tested for null first, and one side is made a std::string because comparing
        // two plain pointers would compare addresses.
        bool written = c.bought && c.rateKey && std::string(key) == c.rateKey;
        EXPECT_EQ(s.saved(key), written ? c.rate : ratesBefore[key]) << key;
    }
    // Saved to the file at the confirmation, not only at the next scene load.
    auto file = s.reopen();
    EXPECT_EQ(file->getInt("gold"), goldAfter);
    EXPECT_EQ(file->getInt(c.levelKey), levelAfter);
    // The row shows the new level: its marks up to it can no longer be pressed.
    auto& mark = s.button(std::string(c.row) + " Row Mark " + std::to_string(c.level + 1));
    // After a refusal the mark stays usable, so the player can try again with more gold.
    EXPECT_EQ(mark.enabled(), !c.bought);
}

// The rate is that of the level reached, not of the level left: gold going from 1 to 2 writes 7,
// the robot going from 4 to 5 writes 10. Gold is tried at its exact price and one below, which
// fixes the limit from both sides.
INSTANTIATE_TEST_SUITE_P(
    Prices, StoreUpgrade,
    ::testing::Values(
        UpgradeCase{"Gold", "goldLv", 1, 1000, "1000 Gold", true, "goldSpawnRate", 7},
        UpgradeCase{"Gold", "goldLv", 1, 999, "1000 Gold", false, nullptr, 0},
        // The nuke wants strictly more gold than its price.
        UpgradeCase{"Nuke", "nukeLv", 1, 7500, "7500 Gold", false, nullptr, 0},
        UpgradeCase{"Nuke", "nukeLv", 1, 7501, "7500 Gold", true, "nukeSpawnRate", 5},
        UpgradeCase{"Freeze", "freezeLv", 2, 7500, "7500 Gold", true, "freezeSpawnRate", 7},
        UpgradeCase{"Robot", "botLv", 0, 10000, "10000 Gold", true, "botSpawnRate", 3},
        UpgradeCase{"Robot", "botLv", 4, 50000, "50000 Gold", true, "botSpawnRate", 10},
        UpgradeCase{"Lives", "lives", 3, 5000, "5000 Gold", true, nullptr, 0},
        UpgradeCase{"Lives", "lives", 9, 50000, "50000 Gold", true, nullptr, 0},
        UpgradeCase{"Fire Rate", "frLv", 9, 50000, "50000 Gold", true, nullptr, 0},
        UpgradeCase{"Double Points", "dpLv", 4, 10000, "10000 Gold", true, "multiplierSpawnRate",
                    15},
        UpgradeCase{"Invincibility", "invLv", 1, 5000, "5000 Gold", true, "invSpawnRate", 6}),
    [](const auto& param) {
        // Level and gold keep the names apart where a row appears more than once, as in
        // GoldAt1With1000 and GoldAt1With999.
        std::string name = std::string(param.param.row) + "At" + std::to_string(param.param.level) +
                           "With" + std::to_string(param.param.gold);
        // GoogleTest accepts no spaces in a test name, so "Fire Rate" becomes FireRate.
        std::erase(name, ' ');
        return name;
    });

TEST(Store, RapidFireDropRateRisesOnePointPerLevelUpToMax) {
    StoreWorld s;
    // The sum of the four prices, 1000 + 2500 + 5000 + 10000, so the 0 at the end shows that each
    // step was charged once.
    s.world.prefs().setInt("gold", 18500);
    s.open();
    for (int level = 2; level <= 5; ++level) {
        ASSERT_TRUE(s.press("Rapid Fire Row Mark " + std::to_string(level)));
        ASSERT_TRUE(s.press("Confirm Purchase Button"));
        EXPECT_EQ(s.saved("rfLv"), level);
        // Level 2 writes 7 and level 5 writes 10.
        EXPECT_EQ(s.saved("rapidSpawnRate"), 5 + level);
    }
    EXPECT_EQ(s.saved("gold"), 0);
    EXPECT_TRUE(s.shown("Rapid Fire Row Max"));
}

// At the top level the row's panel says "MAX!" and cannot be confirmed; the per-kind entry
// points show the maxed notice instead and leave the panel closed.
TEST(Store, KindsAtTheirTopLevel) {
    struct Top {
        const char* row;
        const char* levelKey;
        int level;
        Kind kind;
    };
    for (Top t :
         {Top{"Lives", "lives", 10, Kind::lives}, Top{"Fire Rate", "frLv", 10, Kind::fireRate},
          Top{"Gold", "goldLv", 5, Kind::gold}, Top{"Robot", "botLv", 5, Kind::bot}}) {
        SCOPED_TRACE(t.row);
        // A new world for each kind, so that no panel or notice carries over to the next.
        StoreWorld s;
        s.world.prefs().setInt(t.levelKey, t.level);
        // Twice the highest price in the tables, so a refusal here cannot come from a lack of
        // gold.
        s.world.prefs().setInt("gold", 100000);
        s.open();
        EXPECT_TRUE(s.shown(std::string(t.row) + " Row Max"));
        // Every mark is reached: the player presses the row itself.
        s.store().OnStoreButtonPress(t.kind);
        EXPECT_TRUE(s.shown("Purchase Panel"));
        EXPECT_EQ(s.text("Purchase Price"), "MAX!");
        EXPECT_EQ(s.text("Purchase Question"), vantor::storeController::questionOf(t.kind));
        EXPECT_FALSE(s.button("Confirm Purchase Button").interactable);
        // Called directly because the button is disabled: purchase() must itself refuse a maxed
        // kind and not rely on the button.
        s.store().purchase();
        EXPECT_EQ(s.saved(t.levelKey), t.level);
        EXPECT_EQ(s.saved("gold"), 100000);

        // The confirmation closed the panel all the same.
        EXPECT_FALSE(s.shown("Purchase Panel"));
        // The panel is closed by now, so finding it closed after the call shows that the entry
        // point did not open it.
        if (t.kind == Kind::lives) s.store().livesBuy();
        if (t.kind == Kind::fireRate) s.store().frBuy();
        if (t.kind == Kind::gold) s.store().goldBuy();
        if (t.kind == Kind::bot) s.store().botBuy();
        EXPECT_TRUE(s.shown("Maxed"));
        EXPECT_FALSE(s.shown("Purchase Panel"));
        ASSERT_TRUE(s.press("Maxed OK Button"));
        EXPECT_FALSE(s.shown("Maxed"));
    }
}

// A maxed kind's panel names that kind, not the kind whose panel was open before.
TEST(Store, MaxPanelNamesItsOwnKind) {
    StoreWorld s;
    s.world.prefs().setInt("lives", 10);
    s.open();
    // Opening gold first leaves its texts in the panel, which the maxed lives must then replace.
    ASSERT_TRUE(s.press("Gold Row Mark 2"));
    ASSERT_TRUE(s.press("Cancel Purchase Button"));
    s.store().OnStoreButtonPress(Kind::lives);
    EXPECT_EQ(s.text("Purchase Question"), "Purchase Lives Upgrade?");
    EXPECT_EQ(s.text("Purchase Description"), "Increases the number of lives");
    EXPECT_EQ(s.text("Purchase Price"), "MAX!");
}

TEST(Store, EntryPointOpensThePanelWithTheNextPrice) {
    StoreWorld s;
    s.world.prefs().setInt("gold", 5000);
    s.open();
    // Takes the same path as pressing a mark: the entry point only opens the panel, and gold is
    // spent at the confirmation. The step from level 1 costs 5000, the whole balance.
    s.store().invBuy();
    EXPECT_TRUE(s.shown("Purchase Panel"));
    EXPECT_EQ(s.text("Purchase Question"), "Purchase Invincibility Upgrade?");
    EXPECT_EQ(s.text("Purchase Description"), "Increases invinvibility duration and drop rate");
    EXPECT_EQ(s.text("Purchase Price"), "5000 Gold");
    ASSERT_TRUE(s.press("Confirm Purchase Button"));
    EXPECT_EQ(s.saved("invLv"), 2);
    EXPECT_EQ(s.saved("gold"), 0);
}

struct AbilityCase {
    int prisms;
    bool bought;
};

class StoreAbility : public ::testing::TestWithParam<AbilityCase> {};

TEST_P(StoreAbility, BoughtWithFiftyPrisms) {
    StoreWorld s;
    s.world.prefs().setInt("prisms", GetParam().prisms);
    // Present only to show at the end that an ability costs no gold.
    s.world.prefs().setInt("gold", 3000);
    s.open();
    // The store opens on the power-ups, so the ability cards have to be brought up first.
    ASSERT_TRUE(s.press("Switch View Button"));
    EXPECT_TRUE(s.shown("Abilities View"));
    EXPECT_FALSE(s.shown("Power Ups View"));
    // The caption names the view that a press would lead to, not the one on show.
    EXPECT_EQ(s.text("Switch View Button Caption"), "Power Ups");
    // Kept across the purchase, so the later check also shows that the picture changes on the same
    // image.
    auto& picture = *s.named("Teleporter Picture").get<engine::Image>();
    EXPECT_EQ(picture.sprite, vantor::assets::abilityLockedSprite());

    ASSERT_TRUE(s.press("Teleporter Card"));
    EXPECT_EQ(s.text("Purchase Question"), "Teleporter");
    EXPECT_EQ(s.text("Purchase Price"), "50 Prisms");
    EXPECT_EQ(s.text("Purchase Description"),
              "A portal exists in bottom corners, allowing you to teleport to the top, arcade "
              "style");
    ASSERT_TRUE(s.press("Confirm Purchase Button"));

    // 50 prisms are just enough and leave 0, 49 are refused and stay, and 120 leave 70.
    int left = GetParam().bought ? GetParam().prisms - 50 : GetParam().prisms;
    EXPECT_EQ(s.saved("prisms"), left);
    EXPECT_EQ(s.saved("Teleporter"), GetParam().bought ? 1 : 0);
    EXPECT_EQ(s.shown("Insufficient Funds"), !GetParam().bought);
    EXPECT_EQ(s.text("Prisms Label"), "Prisms: " + std::to_string(left));
    EXPECT_EQ(picture.sprite, GetParam().bought ? vantor::assets::abilityOwnedSprite()
                                                : vantor::assets::abilityLockedSprite());
    EXPECT_EQ(s.saved("gold"), 3000);
    EXPECT_EQ(s.reopen()->getInt("Teleporter"), GetParam().bought ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Prisms, StoreAbility,
                         ::testing::Values(AbilityCase{50, true}, AbilityCase{49, false},
                                           AbilityCase{120, true}),
                         [](const auto& param) {
                             return "With" + std::to_string(param.param.prisms);
                         });

TEST(Store, OwnedAbilityIsAcquiredAndCannotBeBoughtAgain) {
    StoreWorld s;
    s.world.prefs().setInt("Midas Touch", 1);
    // Enough for two abilities, so ownership is the sole reason for the refusal.
    s.world.prefs().setInt("prisms", 100);
    s.open();
    EXPECT_EQ(s.named("Midas Touch Picture").get<engine::Image>()->sprite,
              vantor::assets::abilityOwnedSprite());
    // Abilities are numbered from 0, which makes Midas Touch number 5.
    s.store().OnAbilityButtonPress(5);
    EXPECT_EQ(s.text("Purchase Price"), "Acquired!");
    EXPECT_FALSE(s.button("Confirm Purchase Button").interactable);
    // Goes past the disabled button to show that purchase() checks ownership too.
    s.store().purchase();
    EXPECT_EQ(s.saved("prisms"), 100);
}

// Opening an upgrade and closing it leaves nothing pending: confirming an ability then buys
// the ability alone, and an upgrade bought after it costs gold only.
TEST(Store, CancelledUpgradeThenAbilityBuysOnlyTheAbility) {
    StoreWorld s;
    s.world.prefs().setInt("gold", 5000);
    s.open();
    ASSERT_TRUE(s.press("Gold Row Mark 2"));
    ASSERT_TRUE(s.press("Cancel Purchase Button"));
    ASSERT_TRUE(s.press("Switch View Button"));
    ASSERT_TRUE(s.press("Lone Ranger Card"));
    ASSERT_TRUE(s.press("Confirm Purchase Button"));
    EXPECT_EQ(s.saved("Lone Ranger"), 1);
    // The fixture's 50 prisms are now spent, so if the upgrade below charged for an ability again,
    // the notice would appear.
    EXPECT_EQ(s.saved("prisms"), 0);
    EXPECT_EQ(s.saved("gold"), 5000);
    EXPECT_EQ(s.saved("goldLv"), 1);

    // The upgrade rows are in the other view and need switching back to.
    ASSERT_TRUE(s.press("Switch View Button"));
    ASSERT_TRUE(s.press("Gold Row Mark 2"));
    ASSERT_TRUE(s.press("Confirm Purchase Button"));
    EXPECT_EQ(s.saved("goldLv"), 2);
    EXPECT_EQ(s.saved("gold"), 4000);
    EXPECT_EQ(s.saved("prisms"), 0);
    EXPECT_FALSE(s.shown("Insufficient Funds"));
}

// Opening one selection replaces the other, so a confirmation buys only what the panel shows.
TEST(Store, AnotherSelectionReplacesTheOpenOne) {
    StoreWorld s;
    s.world.prefs().setInt("gold", 5000);
    s.open();
    s.store().OnStoreButtonPress(Kind::gold);
    // Number 2 is Poisoner. Nothing is cancelled in between, so this call alone has to drop the
    // gold upgrade.
    s.store().OnAbilityButtonPress(2);
    s.store().purchase();
    EXPECT_EQ(s.saved("Poisoner"), 1);
    EXPECT_EQ(s.saved("gold"), 5000);
    EXPECT_EQ(s.saved("goldLv"), 1);

    // The same in the other order: ability 3, Cannibal, gives way to an upgrade.
    s.store().OnAbilityButtonPress(3);
    s.store().OnStoreButtonPress(Kind::doublePoints);
    // Poisoner took the prisms. With 50 back, Cannibal could be paid for, so its staying at 0 is
    // not due to a lack of prisms.
    s.world.prefs().setInt("prisms", 50);
    s.store().purchase();
    EXPECT_EQ(s.saved("Cannibal"), 0);
    EXPECT_EQ(s.saved("prisms"), 50);
    EXPECT_EQ(s.saved("dpLv"), 2);
}

// Gold credited while the store is open (a daily reward) is kept by the next purchase.
TEST(Store, PurchaseChargesTheSavedGoldNotTheAmountLastShown) {
    StoreWorld s;
    s.world.prefs().setInt("gold", 1000);
    s.open();
    ASSERT_TRUE(s.press("Gold Row Mark 2"));
    // Changed while the panel is open: 1500 - 1000 leaves 500, whereas charging the 1000 on show
    // would leave 0 and lose the credit.
    s.world.prefs().setInt("gold", 1500);
    ASSERT_TRUE(s.press("Confirm Purchase Button"));
    EXPECT_EQ(s.saved("gold"), 500);
    EXPECT_EQ(s.text("Gold Label"), "Gold: 500");
}

// A lot is 20000 gold against 50 prisms, at the same rate in both directions.
struct ExchangeCase {
    const char* name;
    int gold, prisms;
    // True spends gold to get prisms, false the reverse.
    bool goldForPrisms;
    int goldAfter, prismsAfter;
    // Set only when the currency being spent falls short. A full balance on the receiving side is
    // refused without this notice.
    bool insufficient;
};

class StoreExchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(StoreExchange, OneLotAtATime) {
    const ExchangeCase& c = GetParam();
    StoreWorld s;
    s.world.prefs().setInt("gold", c.gold);
    s.world.prefs().setInt("prisms", c.prisms);
    s.open();
    ASSERT_TRUE(s.press(c.goldForPrisms ? "Gold To Prisms Button" : "Prisms To Gold Button"));
    EXPECT_EQ(s.saved("gold"), c.goldAfter);
    EXPECT_EQ(s.saved("prisms"), c.prismsAfter);
    EXPECT_EQ(s.shown("Insufficient Funds"), c.insufficient);
    EXPECT_EQ(s.text("Gold Label"), "Gold: " + std::to_string(c.goldAfter));
    EXPECT_EQ(s.text("Prisms Label"), "Prisms: " + std::to_string(c.prismsAfter));
    // The controller's own figure has to keep in step with the saved one.
    EXPECT_EQ(s.store().gold, c.goldAfter);
}

// In the last two cases the payment is there but the result would pass the 32-bit limit: kIntMax -
// 100 + 20000 for gold and kIntMax + 50 for prisms. Both balances must stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Limits, StoreExchange,
    ::testing::Values(
        ExchangeCase{"ExactGold", 20000, 0, true, 0, 50, false},
        ExchangeCase{"OneGoldShort", 19999, 7, true, 19999, 7, true},
        ExchangeCase{"ExactPrisms", 0, 50, false, 20000, 0, false},
        ExchangeCase{"OnePrismShort", 300, 49, false, 300, 49, true},
        // A lot that the other currency cannot take whole is refused, not half lost.
        ExchangeCase{"GoldAtItsLimit", kIntMax - 100, 50, false, kIntMax - 100, 50, false},
        ExchangeCase{"PrismsAtTheirLimit", 20000, kIntMax, true, 20000, kIntMax, false}),
    [](const auto& param) { return std::string(param.param.name); });

// Saved values out of range are replaced when the store opens, each with a warning, and the
// store stays usable.
TEST(Store, BadSavedValuesAreReplacedAndLogged) {
    struct Bad {
        const char* key;
        // The preference store's own value type, so that a text can be put under a key that should
        // hold a number.
        engine::PreferenceStore::Value stored;
        int replacement;
    };
    // A level above the range drops to the top (goldLv 99 to 5) and one below it rises to the
    // first (lives 1 to 3). A negative balance becomes 0, and a text where a level belongs counts
    // as the first level.
    std::vector<Bad> bad{{"gold", -40, 0},
                         {"prisms", -1, 0},
                         {"goldLv", 99, 5},
                         {"botLv", -3, 0},
                         {"lives", 1, 3},
                         {"frLv", kIntMax, 10},
                         {"dpLv", std::string("x"), 1},
                         {"rfLv", 0, 1}};
    StoreWorld s;
    for (const Bad& b : bad) s.world.prefs().set(b.key, b.stored);
    // Started before the store opens, because the warnings are written during the opening.
    engine::LogCapture log(s.world.log());
    s.open();
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.key);
        EXPECT_EQ(s.saved(b.key), b.replacement);
        // The quotes around the key keep a warning about "goldLv" from passing for one about
        // "gold".
        EXPECT_TRUE(log.mentions(engine::LogLevel::Warning, "\"" + std::string(b.key) + "\""));
    }
    EXPECT_EQ(s.text("Gold Label"), "Gold: 0");
    EXPECT_EQ(s.text("Prisms Label"), "Prisms: 0");
    EXPECT_TRUE(s.shown("Gold Row Max"));
    EXPECT_TRUE(s.shown("Fire Rate Row Max"));
    // Still a working store: lives go on from their first level.
    s.world.prefs().setInt("gold", 5000);
    // Lives were put back to 3, so the next mark is 4 and the price is the first in the table.
    ASSERT_TRUE(s.press("Lives Row Mark 4"));
    EXPECT_EQ(s.text("Purchase Price"), "5000 Gold");
    ASSERT_TRUE(s.press("Confirm Purchase Button"));
    EXPECT_EQ(s.saved("lives"), 4);
    EXPECT_EQ(s.saved("gold"), 0);
}

TEST(Store, BackButtonSavesAndReturnsToTheTitle) {
    StoreWorld s;
    // Exactly one lot, which adds 50 prisms to the 50 already there and gives the 100 looked for
    // in the file.
    s.world.prefs().setInt("gold", 20000);
    s.open();
    EXPECT_EQ(s.text("Switch View Button Caption"), "Abilities");
    ASSERT_TRUE(s.press("Gold To Prisms Button"));
    ASSERT_TRUE(s.press("Back Button"));
    // The active scene is checked after a frame, so the change need not happen within the press
    // itself.
    s.runner.frame();
    EXPECT_EQ(s.world.activeSceneIndex(), vantor::sceneIndex::title);
    EXPECT_EQ(s.reopen()->getInt("prisms"), 100);
}

TEST(Store, TitleStoreButtonOpensTheStore) {
    StoreWorld s;
    // Starts from the title and not through open(), so that the button is what leads to the store.
    s.world.loadSceneNow(vantor::sceneIndex::title);
    s.runner.frame();
    ASSERT_TRUE(s.press("Store Button"));
    s.runner.frame();
    EXPECT_EQ(s.world.activeSceneIndex(), vantor::sceneIndex::store);
}

}  // namespace
