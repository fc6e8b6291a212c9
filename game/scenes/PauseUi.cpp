/*
 * Builds the pause button and the pause menu on one canvas, then a separate object whose pauser
 * drives them. The widgets come first because the pauser is handed the menu and the button while
 * it is being set up. The click handlers come last because they need the finished pauser. Opening
 * and resuming go through it, while leaving loads the title scene by its index.
 */
#include "game/scenes/PauseUi.h"

#include "game/gameplay/hideWhenGameEnds.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/UiPalette.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/loadScene.h"

namespace vantor::gameScene {

namespace {

using namespace uiPalette;

using engine::Color;
using engine::Vec2;
using ui::Placement;

}  // namespace

PauseUi addPauseUi(engine::World& world) {
    PauseUi out;
    engine::Object& canvas = ui::canvas(world, "Pause Canvas", pauseCanvasOrder, true);
    engine::Button& open =
        ui::button(world, canvas, "Pause Button", "II",
                   {topRight, {-40, -150}, {120, 120}, topRight}, Color{0.1f, 0.12f, 0.2f, 0.75f});
    out.pauseButton = &open;
    open.object().add<hideWhenGameEnds>();

    // The menu: a dimmed screen with a card in the middle.
    shellUi::Panel panel = shellUi::panel(world, canvas, "Pause Menu", {800, 760});
    engine::Object& menu = *panel.root;
    engine::Object& card = *panel.card;
    ui::label(world, card, "Paused Label", "Paused", {top, {0, -110}, {700, 130}},
              {96, Color::white(), engine::TextAlign::Center, true});
    engine::Button& resume = ui::button(world, card, "Resume Button", "Resume",
                                        {centre, {0, 40}, {600, 150}}, shellUi::playColour);
    out.resumeButton = &resume;
    engine::Button& leave = ui::button(world, card, "Pause Menu Button", "Menu",
                                       {centre, {0, -180}, {600, 140}}, shellUi::menuColour);
    out.menuButton = &leave;
    out.menu = &menu;

    // Made last, so that it hides the finished menu when it is first enabled.
    world.create("Pauser", [&](engine::Object& o) {
        auto& pause = o.add<pauser>();
        pause.pauseMenu = &menu;
        pause.pauseButton = &open.object();
        out.pause = &pause;
    });
    // The pauser is read back through the engine reference, which can be empty, so its two
    // handlers are wired up after a check.
    if (pauser* pause = out.pause.get()) {
        ui::onClick(open, *pause, [](pauser& p) { p.pause(); });
        ui::onClick(resume, *pause, [](pauser& p) { p.unpause(); });
    }
    // The loader sits on the leave button's own object, so going back to the title does not depend
    // on the pauser.
    ui::onClick(leave, leave.object().add<loadScene>(),
                [](loadScene& l) { l.LoadByIndex(sceneIndex::title); });
    return out;
}

}  // namespace vantor::gameScene
