/*
 * Builds the daily rewards window and the button that opens it, then connects both to a
 * DailyRewardController. The opener goes on the caller's canvas, while the window gets a separate
 * canvas sorted above it. The day rows are not built here: the controller receives an empty
 * holder, a row template and the spacing. It also receives the buttons, since no click handlers
 * are attached here. The window and its claim notice start hidden, and the controller is returned
 * so that the caller can set it up further.
 */
#include "game/scenes/DailyRewardPanel.h"

#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/Template.h"
#include "engine/UiRect.h"
#include "game/assets/Sprites.h"
#include "game/economy/DailyRewardItem.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiPalette.h"

namespace vantor {

namespace {

using namespace uiPalette;

using engine::Color;
using engine::Object;
using engine::Vec2;


constexpr Vec2 kItemSize{900, 150};
// Used twice, for the height of the list and for the controller's itemSpacing; the two must agree
// or the rows will not fit their holder.
constexpr float kItemSpacing = 16;
constexpr Color kRewardColour = Color::hex(0xf5b82e);
constexpr Color kItemColour = Color::hex(0x253156);

// One day: its number, the currency's picture and amount, and at the right either the claim
// button or the countdown; a grey veil over all of it for the days the streak is not at.
engine::TemplateRef dayTemplate(engine::World& world) {
    // The builder captures the world by reference, so the template must not be used after the
    // world is gone. The texts given to the labels are samples, there until the item is filled.
    return engine::makeTemplate("Daily Reward Day", [&world](Object& o) {
        auto& rect = o.add<engine::UiRect>();
        rect.size = kItemSize;
        auto& face = o.add<engine::Image>();
        face.color = kItemColour;
        face.cornerRadius = 30;
        auto& item = o.add<DailyRewardItem>();
        item.dayText = &ui::label(world, o, "Day Text", "Day 1", {left, {36, 0}, {220, 80}, left},
                                  {52, Color::white(), engine::TextAlign::Left, true, false});
        item.rewardImage =
            &ui::image(world, o, "Reward Image", {left, {310, 0}, {96, 96}}, Color::white());
        item.rewardAmountText = &ui::label(
            world, o, "Reward Amount Text", "100 Gold", {left, {372, 0}, {250, 80}, left},
            {44, kRewardColour, engine::TextAlign::Left, true, false});
        // The button and the countdown below share the right end of the row and would overlap if
        // both were shown.
        item.claimButton = &ui::button(world, o, "Claim Button", "Claim",
                                       {right, {-24, 0}, {230, 104}, right}, shellUi::playColour);
        item.availableAtText =
            &ui::label(world, o, "Available At Text", "Available in: 23:59:59",
                       {right, {-20, 0}, {250, 110}, right},
                       {32, softText, engine::TextAlign::Center, false, false});
        // As large as the whole row and with the same corner radius, so the veil follows the row's
        // outline; its alpha of 0.6 leaves the day readable underneath.
        engine::Image& veil = ui::image(world, o, "Gray Gradient", {centre, {}, kItemSize},
                                        Color{0.04f, 0.05f, 0.09f, 0.6f});
        veil.cornerRadius = 30;
        item.grayGradient = &veil;
    });
}

}  // namespace

DailyRewardController& addDailyRewardPanel(engine::World& world, engine::Object& canvas,
                                           const ui::Placement& buttonAt) {
    engine::Button& opener = ui::button(world, canvas, "Daily Rewards Button", "Daily Rewards",
                                        buttonAt, Color::hex(0xc9891a));

    // On a screen-filling canvas of its own, so that its dimmed backdrop spans the whole window.
    const auto* host = canvas.get<engine::Canvas>();
    // Ten above the host's order, so a host at 5 gives 15; a caller's object without a Canvas
    // counts as 0 and gives 10.
    Object& layer =
        ui::canvas(world, "Daily Rewards Canvas", (host ? host->sortOrder : 0) + 10, true);
    shellUi::Panel panel = shellUi::panel(world, layer, "Daily Rewards Panel", {980, 1680});
    Object& card = *panel.card;
    ui::label(world, card, "Daily Rewards Title", "Daily Rewards", {top, {0, -90}, {900, 100}},
              {76, Color::white(), engine::TextAlign::Center, true});
    // The caption is pinned by its right edge at -10 and the badge by its left edge at 10, so the
    // pair meets around the centre with a gap of 20 whatever the text's length.
    ui::label(world, card, "Week Multiplier Caption", "Week bonus",
              {top, {-10, -200}, {420, 80}, right},
              {48, softText, engine::TextAlign::Right, false, false});
    engine::Image& badge = ui::image(world, card, "Week Multiplier Badge",
                                     {top, {10, -200}, {170, 86}, left}, kRewardColour);
    // Half the badge's height of 86, which makes its ends fully round.
    badge.cornerRadius = 43;
    engine::Text& multiplier =
        ui::label(world, badge.object(), "Week Multiplier", "1x", {centre, {}, {170, 86}},
                  {56, Color::hex(0x2a1a00), engine::TextAlign::Center, true, false});
    // Seven days with six gaps between them: 7 * 150 + 6 * 16 = 1146. Starting 270 below the
    // card's top, the list ends at 1416, which leaves 264 of the card's 1680 for the notice and
    // the Close button.
    float listHeight = 7 * kItemSize.y + 6 * kItemSpacing;
    Object& days = ui::group(world, card, "Daily Reward Days",
                             {top, {0, -270}, {kItemSize.x, listHeight}, top});
    engine::Text& notice = ui::label(world, card, "Daily Reward Claimed", "Reward claimed!",
                                     {bottom, {0, 205}, {900, 70}},
                                     {52, kRewardColour, engine::TextAlign::Center, true});
    notice.object().setActive(false);
    engine::Button& close = ui::button(world, card, "Daily Rewards Close Button", "Close",
                                       {bottom, {0, 90}, {560, 120}}, shellUi::menuColour);
    // Hides the window from its root, backdrop included; the opener is on the other canvas and
    // stays visible.
    panel.root->setActive(false);

    // Set inside the builder below and dereferenced on return, so this relies on create running
    // the builder before it returns.
    DailyRewardController* controller = nullptr;
    world.create("Daily Reward Controller", [&](Object& o) {
        controller = &o.add<DailyRewardController>();
        controller->dailyRewardHolder = panel.root;
        controller->weeklyObjectHolder = &days;
        // The template is made once here and held by the controller, which needs it for rows built
        // later.
        controller->rewardItemTemplate = dayTemplate(world);
        controller->multiplierText = &multiplier;
        controller->goldSprite = assets::coinSprite();
        controller->prismSprite = assets::prismSprite();
        controller->dailyRewardButton = &opener;
        controller->closeButton = &close;
        controller->claimSuccessObject = &notice.object();
        controller->itemSpacing = kItemSpacing;
    });
    return *controller;
}

}  // namespace vantor
