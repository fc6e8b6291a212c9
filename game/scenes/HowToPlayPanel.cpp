/*
 * Builds the title menu's help panel from a fixed table of texts: a card holding a back button,
 * two arrows and one group of labels per table entry. The groups are all created up front and
 * switched off, so paging only needs to switch objects on and off. Their addresses go in table
 * order to a HowToPlayController on the panel's root, together with the buttons, and the caller
 * gets that controller back.
 */
#include "game/scenes/HowToPlayPanel.h"

#include <array>
#include <string>

#include "engine/Image.h"
#include "game/assets/Sprites.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/UiPalette.h"

namespace vantor::titleScene {

namespace {

using namespace uiPalette;

using engine::Color;
using engine::TextAlign;
using engine::Vec2;

struct Page {
    const char* heading;
    const char* body;
};

// The size is fixed by hand: a sixth entry needs 6 here, and a size larger than the list would
// leave pages with null texts. The page numbers and the build loop follow pages.size().
constexpr std::array<Page, 5> pages{{
    {"Hop",
     "Touch a quarter of the screen, or press an arrow key, to hop that way.\n\n"
     "A quick touch on a new quarter turns you to face it; touch again or hold to hop."},
    {"Colour",
     "Every block you land on takes the level's colour.\n\n"
     "Colour them all and clear the field to beat the level. From level 10 on, each "
     "block needs two landings."},
    {"Fight",
     "You fire on your own, the way you face.\n\n"
     "Touching an enemy costs a life, and so does hopping off the blocks."},
    {"Items",
     "Grab what appears on the blocks: gold coins, double points, invincibility, rapid "
     "fire, freeze, the nuke and the box that brings a robot friend."},
    {"Modes",
     "Level mode starts every level afresh from the top block.\n\n"
     "Endless mode runs on from level to level through the colours. Spend your gold in "
     "the store between games."},
}};

// The index counts from 0 and is not checked, so it must stay below pages.size(). Names and
// numbers shown count from 1: index 0 gives "Help Page 1" and "1 / 5".
engine::Object& buildPage(engine::World& world, engine::Object& card, int index) {
    const Page& page = pages[static_cast<std::size_t>(index)];
    engine::Object& group =
        ui::group(world, card, std::string("Help Page ") + std::to_string(index + 1),
                  {centre, {0, 30}, {820, 1000}});
    // Measured down from the group's top edge, the heading takes 40 to 160 and the body 200 to 900
    // of the 1000 units, which leaves the last 100 for the page number.
    ui::label(world, group, "Heading", page.heading, {top, {0, -40}, {800, 120}, top},
              {88, gold, TextAlign::Center, true});
    ui::label(world, group, "Body", page.body, {top, {0, -200}, {780, 700}, top},
              {52, Color::white(), TextAlign::Center, false, false});
    ui::label(world, group, "Page Number",
              std::to_string(index + 1) + " / " + std::to_string(pages.size()),
              {bottom, {0, -60}, {300, 70}}, {44, Color::hex(0x9aa6c4)});
    group.setActive(false);
    return group;
}

// Side is -1 or 1 and sets both place and direction: -1 gives x = -300 and a picture width of
// -150.
engine::Button& arrow(engine::World& world, engine::Object& card, const char* name, float side) {
    // The pressable area keeps a positive size; the picture inside it is mirrored for the
    // backward arrow (the sprite points right, a negative width flips it).
    engine::Object& area = ui::group(world, card, name, {bottom, {side * 300, 110}, {170, 170}});
    engine::Image& image = ui::image(world, area, std::string(name) + " Picture",
                                     {centre, {}, {side * 150, 150}}, shellUi::iconColour);
    image.sprite = assets::arrowSprite();
    return area.add<engine::Button>();
}

}  // namespace

HowToPlayController& buildHowToPlayPanel(engine::World& world, engine::Object& canvas) {
    shellUi::Panel panel = shellUi::panel(world, canvas, "How To Play", {940, 1400});
    engine::Object& card = *panel.card;
    engine::Button& back =
        ui::button(world, card, "Help Back Button", "Back",
                   {topLeft, {40, -40}, {240, 110}, topLeft}, shellUi::menuColour);
    engine::Button& backwards = arrow(world, card, "Help Previous Arrow", -1);
    engine::Button& forwards = arrow(world, card, "Help Next Arrow", 1);
    // Hidden before the controller joins, so that it first runs when the panel is opened.
    panel.root->setActive(false);
    auto& controller = panel.root->add<HowToPlayController>();
    // The order of these pushes is the page order.
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        controller.howToPlayObjects.push_back(&buildPage(world, card, i));
    controller.root = panel.root;
    controller.backButton = &back;
    controller.navigateForwardButton = &forwards;
    controller.navigateBackwardsButton = &backwards;
    return controller;
}

}  // namespace vantor::titleScene
