/*
 * Builds the store's objects in one pass and hands the parts that change later, such as texts,
 * buttons, images and views, to a storeController. The builders write straight into that
 * controller's fields and lists, so it has to exist before they run. Upgrade rows and ability
 * cards occupy two views at the same spot, with the abilities hidden at first. The purchase panel
 * and the notices go on a second canvas and also start hidden. Clicks travel through small lambdas
 * that call a method on the controller, the scene loader, the notice hider or the video object.
 */
#include <array>
#include <string>

#include "engine/Camera.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "game/assets/Sprites.h"
#include "game/data/PowerUpKinds.h"
#include "game/economy/PowerUpView.h"
#include "game/economy/playRewardedVideo.h"
#include "game/economy/storeController.h"
#include "game/economy/upgradeManager.h"
#include "game/scenes/DailyRewardPanel.h"
#include "game/scenes/ShellScenes.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/UiPalette.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/loadScene.h"

namespace vantor {

namespace {

using namespace uiPalette;

using engine::Color;
using engine::Object;
using engine::TextAlign;
using engine::Vec2;

constexpr Color prismColour = Color::hex(0x6fe8ff);
constexpr Color rowColour{0.13f, 0.16f, 0.27f, 0.95f};
constexpr Color reachedColour = Color::hex(0x3ddc6a);

// Where the two views sit: under the currency band, above the video button.
constexpr float viewTop = -540;
constexpr float rowPitch = 120;

// A card that covers the screen until a press anywhere on it (or its OK button) hides it.
engine::Ref<Object> notice(engine::World& world, Object& canvas, upgradeManager& hider,
                           const std::string& name, const std::string& text) {
    // The panel comes back as a root, which takes the dismissing press, and a card on it, which
    // holds the text and the OK button.
    shellUi::Panel panel = shellUi::panel(world, canvas, name, {880, 520});
    ui::label(world, *panel.card, name + " Text", text, {top, {0, -60}, {800, 250}, top},
              {56, Color::white(), TextAlign::Center, true, false});
    engine::Button& ok = ui::button(world, *panel.card, name + " OK Button", "OK",
                                    {bottom, {0, 50}, {360, 120}, bottom}, shellUi::helpColour);
    engine::Ref<Object> root = panel.root;
    // Root and OK share one handler. The lambda copies the Ref, because the local root is gone by
    // the time a press arrives; capturing it by reference would leave the handler with a dangling
    // one.
    for (engine::Button* dismiss : {&panel.root->add<engine::Button>(), &ok})
        ui::onClick(*dismiss, hider, [root](upgradeManager& m) { m.hideObject(root.get()); });
    // Hidden from the start; the caller keeps the returned Ref so that the notice can be shown
    // when its case comes up.
    panel.root->setActive(false);
    return root;
}

void buildTopBand(engine::World& world, Object& canvas, storeController& store, loadScene& loader) {
    engine::Button& back =
        ui::button(world, canvas, "Back Button", "Back", {topLeft, {40, -40}, {240, 110}, topLeft},
                   shellUi::menuColour);
    ui::onClick(back, loader, [](loadScene& l) { l.LoadByIndex(sceneIndex::title); });
    ui::label(world, canvas, "Store Title", "Store", {top, {0, -45}, {460, 120}, top},
              {92, Color::white(), TextAlign::Center, true});

    // The zero readings here and on the prisms label are starting text. The store gets the address
    // of each label, so it can rewrite them without looking objects up by name.
    store.goldText =
        &ui::label(world, canvas, "Gold Label", "Gold: 0", {top, {-265, -215}, {500, 84}},
                   {60, gold, TextAlign::Center, true});
    store.prismText =
        &ui::label(world, canvas, "Prisms Label", "Prisms: 0", {top, {265, -215}, {500, 84}},
                   {60, prismColour, TextAlign::Center, true});
    // The rate is plain text here and is not read from the exchange code, so a change of rate has
    // to be made in both places.
    ui::label(world, canvas, "Exchange Rate", "Exchange: 20000 Gold = 50 Prisms",
              {top, {0, -275}, {1000, 56}}, {40, softText, TextAlign::Center, false});
    engine::Button& toPrisms = ui::button(world, canvas, "Gold To Prisms Button", "Gold to Prisms",
                                          {top, {-265, -355}, {500, 110}}, Color::hex(0x2a9fc0));
    // One method serves both directions: true turns gold into prisms, and the other button passes
    // false for prisms into gold.
    ui::onClick(toPrisms, store, [](storeController& s) { s.ExchangeCurrency(true); });
    engine::Button& toGold = ui::button(world, canvas, "Prisms To Gold Button", "Prisms to Gold",
                                        {top, {265, -355}, {500, 110}}, Color::hex(0xc9962a));
    ui::onClick(toGold, store, [](storeController& s) { s.ExchangeCurrency(false); });

    // The caption names the view a press would lead to, not the one on show: it starts as
    // "Abilities" because the upgrades are visible first.
    engine::Button& switchView = ui::button(world, canvas, "Switch View Button", "Abilities",
                                            {top, {0, -475}, {620, 110}}, shellUi::helpColour);
    store.switchViewButton = &switchView;
    // The caption is a Text on a child object that ui::button makes, so it has to be searched for
    // below the button's own object.
    store.switchViewText = switchView.object().getInChildren<engine::Text>();
}

void buildUpgradeRows(engine::World& world, Object& list, storeController& store) {
    for (const PowerUpKind& kind : powerUpKinds()) {
        // The row's place comes from the enum value, not from the loop count: type 3 sits at -360.
        // Two kinds with the same value would overlap, and a skipped value would leave an empty
        // line.
        auto k = static_cast<int>(kind.type);
        std::string name = std::string(kind.name) + " Row";
        engine::Image& row =
            ui::image(world, list, name,
                      {top, {0, -rowPitch * static_cast<float>(k)}, {1000, 106}, top}, rowColour);
        row.cornerRadius = 28;
        // This button covers the whole row; the marks further down get buttons of their own.
        row.object().add<engine::Button>();
        ui::label(world, row.object(), name + " Name", kind.name, {left, {28, 0}, {320, 70}, left},
                  {40, Color::white(), TextAlign::Left, true, false});
        auto& view = row.object().add<PowerUpView>();
        view.powerUpType = kind.type;
        view.color = reachedColour;
        // One mark per level up to the kind's maximum, across a strip of equal width.
        int marks = kind.maxLevel();
        constexpr float stripLeft = 350, stripWidth = 490;
        // With five levels a slot is 490 / 5 = 98 wide, so the mark centres run 399, 497, 595,
        // 693, 791 and each mark is 88 wide, leaving 10 between neighbours. The strip starts just
        // after the name box, which ends at 348, and stops at 840, before the MAX label.
        float slot = stripWidth / static_cast<float>(marks);
        for (int m = 0; m < marks; ++m) {
            engine::Image& mark = ui::image(
                world, row.object(), name + " Mark " + std::to_string(m + 1),
                {left, {stripLeft + slot * (static_cast<float>(m) + 0.5f), 0}, {slot - 10, 56}},
                unlitMark);
            mark.cornerRadius = 12;
            mark.object().add<engine::Button>();
            // Pushed from left to right, so index m stands for level m + 1; the list length equals
            // the kind's maximum level.
            view.powerUpItems.emplace_back(&mark.object());
        }
        engine::Text& max = ui::label(world, row.object(), name + " Max", "MAX!",
                                      {right, {-20, 0}, {110, 60}, right},
                                      {40, gold, TextAlign::Right, true, false});
        // The MAX label starts hidden, and the view keeps its address so it can be shown later.
        max.object().setActive(false);
        view.maxedMark = &max.object();
        // This list follows the order of powerUpKinds(), while the rows on screen follow the type
        // value. An index matches a type only as long as the kinds are listed in type order from
        // zero.
        store.powerUpViews.emplace_back(&view);
    }
}

void buildAbilityCards(engine::World& world, Object& view, storeController& store) {
    constexpr float cardWidth = 480, cardHeight = 250, gap = 30;
    for (int j = 0; j < static_cast<int>(StoreConstants::purchaseTextsAbilities.size()); ++j) {
        const char* ability = StoreConstants::purchaseTextsAbilities[j];
        int column = j % 2, line = j / 2;
        // The seventh card sits alone in the middle of the last line.
        float x = j == 6 ? 0 : (column == 0 ? -1 : 1) * (cardWidth + gap) / 2;
        engine::Image& card = ui::image(world, view, std::string(ability) + " Card",
                                        {top,
                                         {x, -(cardHeight + gap) * static_cast<float>(line)},
                                         {cardWidth, cardHeight},
                                         top},
                                        rowColour);
        card.cornerRadius = 36;
        // Button and picture are pushed once per card, in the order of purchaseTextsAbilities, so
        // one index picks the ability's text, button and image. Skipping either push for a card
        // would shift all the later entries.
        store.abilitiesButtons.emplace_back(&card.object().add<engine::Button>());
        engine::Image& picture = ui::image(world, card.object(), std::string(ability) + " Picture",
                                           {top, {0, -18}, {140, 140}, top}, Color::white());
        store.abilitiesImages.emplace_back(&picture);
        ui::label(world, card.object(), std::string(ability) + " Name", ability,
                  {bottom, {0, 22}, {460, 66}, bottom},
                  {48, Color::white(), TextAlign::Center, true, false});
    }
}

// The purchase panel: the question, the price line, the description, Buy and Cancel.
void buildPurchasePanel(engine::World& world, Object& canvas, storeController& store) {
    shellUi::Panel panel = shellUi::panel(world, canvas, "Purchase Panel", {920, 860});
    Object& card = *panel.card;
    // Presses on the card stay on it; a press on the backdrop around it closes the panel.
    card.add<engine::Button>();
    // Question, price and description start empty, as one panel serves every purchase; the store
    // holds all three labels to fill them in.
    store.purchaseText =
        &ui::label(world, card, "Purchase Question", "", {top, {0, -60}, {840, 170}, top},
                   {66, Color::white(), TextAlign::Center, true, false});
    store.costText =
        &ui::label(world, card, "Purchase Price", "", {top, {0, -250}, {840, 100}, top},
                   {80, gold, TextAlign::Center, true, false});
    store.flavorText =
        &ui::label(world, card, "Purchase Description", "", {top, {0, -370}, {820, 230}, top},
                   {48, softText, TextAlign::Center, false, false});
    engine::Button& confirm =
        ui::button(world, card, "Confirm Purchase Button", "Buy",
                   {bottom, {-215, 60}, {380, 140}, bottom}, shellUi::playColour);
    ui::onClick(confirm, store, [](storeController& s) { s.purchase(); });
    store.confirmPurchaseButton = &confirm;
    engine::Button& cancel =
        ui::button(world, card, "Cancel Purchase Button", "Cancel",
                   {bottom, {215, 60}, {380, 140}, bottom}, shellUi::menuColour);
    engine::Button& backdrop = panel.root->add<engine::Button>();
    // Cancel and the backdrop both hide the panel and are also listed with the store. Buy is left
    // out: its handler calls purchase() and does nothing to the panel here.
    for (engine::Button* close : {&cancel, &backdrop}) {
        store.closePurchaseButtons.emplace_back(close);
        ui::showOnClick(*close, *panel.root, false);
    }
    // This is the Image on the panel's root, the backdrop behind the card, not a picture on the
    // card itself.
    store.upgradeImage = panel.root->get<engine::Image>();
    panel.root->setActive(false);
}

}  // namespace

// The store: upgrade levels bought with gold, abilities bought with prisms, the exchange
// between the two, and the rewarded videos that pay gold.
void buildStoreScene(engine::World& world, const ShellSettings& settings) {
    world.create("Store Camera",
                 [](Object& o) { o.add<engine::Camera>().background = shellUi::backgroundColour; });
    Object& canvas = ui::canvas(world, "Store Canvas");
    Object& loaderObject = world.create("Scene Loader");
    auto& loader = loaderObject.add<loadScene>();
    // One object carries both the store logic and the upgradeManager, which serves here to hide
    // the notices.
    Object& controllerObject = world.create("Store Controller");
    auto& store = controllerObject.add<storeController>();
    auto& hider = controllerObject.add<upgradeManager>();
    // Both ability sprites are set once on the store, not per card; the cards' pictures are
    // created without a sprite.
    store.ownedAbilityImage = assets::abilityOwnedSprite();
    store.unownedAbilityImage = assets::abilityLockedSprite();

    buildTopBand(world, canvas, store, loader);
    Object& upgrades =
        ui::group(world, canvas, "Power Ups View", {top, {0, viewTop}, {1000, 1080}, top});
    buildUpgradeRows(world, upgrades, store);
    store.powerUpsScrollView = &upgrades;
    Object& abilities =
        ui::group(world, canvas, "Abilities View", {top, {0, viewTop}, {1000, 1080}, top});
    buildAbilityCards(world, abilities, store);
    // Both views use the same placement, so one of them has to be inactive or they would be drawn
    // over each other.
    abilities.setActive(false);
    store.abilitiesScrollView = &abilities;

    // The handler is attached at the end of the function, once the video object it calls exists.
    // The amount in the caption is fixed text, repeated in the thank-you notice.
    engine::Button& watch =
        ui::button(world, canvas, "Video Button", "Video: +500 Gold",
                   {bottom, {-245, 140}, {550, 130}, bottom}, shellUi::endlessColour);
    store.dailyRewardController =
        &addDailyRewardPanel(world, canvas, {bottom, {290, 140}, {440, 130}, bottom});

    // The panels' backdrops dim the whole window, in landscape too.
    Object& panels = ui::canvas(world, "Store Panels Canvas", 0, true);
    buildPurchasePanel(world, panels, store);
    store.InsufficientFunds =
        notice(world, panels, hider, "Insufficient Funds", "Not enough to buy that yet!");
    store.maxed = notice(world, panels, hider, "Maxed", "Already at the highest level!");

    Object& videoObject = world.create("Rewarded Video");
    auto& video = videoObject.add<playRewardedVideo>();
    // The video object points back at the store, so the store has to stay alive as long as videos
    // can be shown.
    video.store = &store;
    video.service = settings.rewardedVideos;
    video.gameId = settings.rewardedVideoGameId;
    // Three separate notices cover a watched, an unavailable and a skipped video. The payout and
    // the daily limit they quote are literals, to be kept in step with the reward code.
    video.successfulMSG =
        notice(world, panels, hider, "Video Watched", "Thanks for watching!\n+500 Gold");
    video.unsuccessfulMSG = notice(world, panels, hider, "Video Unavailable",
                                   "No video right now.\nAt most five a day.");
    video.skippedMSG =
        notice(world, panels, hider, "Video Skipped", "Video skipped:\nno gold this time.");
    ui::onClick(watch, video, [](playRewardedVideo& v) { v.ShowRewardedAd(); });
}

}  // namespace vantor
