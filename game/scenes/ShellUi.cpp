#include "game/scenes/ShellUi.h"

#include "engine/Image.h"
#include "engine/Modal.h"
#include "engine/UiRect.h"
#include "game/assets/Sprites.h"
#include "game/scenes/UiPalette.h"
#include "game/shell/musicTextChanger.h"

namespace vantor::shellUi {

using namespace uiPalette;

engine::Button& musicToggle(engine::World& world, engine::Object& parent,
                            const ui::Placement& iconAt) {
    ui::Placement at = iconAt;
    at.size = {130, 130};
    engine::Image& icon = ui::image(world, parent, "Music Toggle", at, iconColour);
    icon.sprite = assets::musicOnSprite();
    auto& toggle = icon.object().add<engine::Button>();
    ui::label(world, icon.object(), "Music Toggle Caption", musicTextChanger::onText,
              {right, {30, 0}, {420, 100}, left},
              {54, engine::Color::white(), engine::TextAlign::Left, true});
    auto& changer = icon.object().add<musicTextChanger>();
    changer.onImage = assets::musicOnSprite();
    changer.offImage = assets::musicOffSprite();
    ui::onClick(toggle, changer, [](musicTextChanger& m) { m.changeMusic(); });
    return toggle;
}

Panel panel(engine::World& world, engine::Object& canvas, const std::string& name,
            engine::Vec2 cardSize) {
    engine::Image& dim = ui::image(world, canvas, name, {centre, {}, {0, 0}},
                                   engine::Color{0.02f, 0.03f, 0.08f, 0.78f});
    // Stretched over the whole canvas: on a screen-filling one that is the whole window.
    auto* cover = dim.object().get<engine::UiRect>();
    cover->anchorMin = bottomLeft;
    cover->anchorMax = topRight;
    // Opaque: nothing beneath the panel shows through its card.
    engine::Color opaque = cardColour;
    opaque.a = 1;
    engine::Image& card =
        ui::image(world, dim.object(), name + " Card", {centre, {}, cardSize}, opaque);
    card.cornerRadius = 56;
    // While open it draws above everything in the scene and alone takes the presses.
    dim.object().add<engine::Modal>();
    return {&dim.object(), &card.object()};
}

}  // namespace vantor::shellUi
