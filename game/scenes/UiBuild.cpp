/*
 * Turns a Placement and a few style values into UI objects, so that scenes need not set up rects
 * and components by hand. The helpers build on each other: group makes a placed, empty object,
 * image and label add one component to it, and button stacks a Button and a caption on an image. A
 * canvas has no Placement and serves as the parent for the rest.
 */
#include "game/scenes/UiBuild.h"

#include "engine/Canvas.h"
#include "game/scenes/UiPalette.h"

namespace vantor::ui {

namespace {

void place(engine::Object& object, engine::Object& parent, const Placement& placement) {
    auto& rect = object.add<engine::UiRect>();
    // Both anchors get the same point, so the rect hangs from one spot of its parent and takes its
    // extent from size.
    rect.anchorMin = placement.anchor;
    rect.anchorMax = placement.anchor;
    rect.pivot = placement.pivot;
    rect.offset = placement.offset;
    rect.size = placement.size;
    object.transform().setParent(&parent, false);
}

}  // namespace

engine::Object& canvas(engine::World& world, const std::string& name, int sortOrder,
                       bool fillScreen) {
    engine::Object& object = world.create(name);
    auto& canvas = object.add<engine::Canvas>();
    // Offsets and sizes in placements are measured in these portrait units, which is why a row
    // 1000 wide nearly spans the canvas.
    canvas.referenceSize = {1080, 1920};
    canvas.sortOrder = sortOrder;
    canvas.fillScreen = fillScreen;
    return object;
}

engine::Object& group(engine::World& world, engine::Object& parent, const std::string& name,
                      const Placement& placement) {
    engine::Object& object = world.create(name);
    place(object, parent, placement);
    return object;
}

engine::Image& image(engine::World& world, engine::Object& parent, const std::string& name,
                     const Placement& placement, engine::Color color) {
    engine::Object& object = group(world, parent, name, placement);
    auto& img = object.add<engine::Image>();
    img.color = color;
    return img;
}

engine::Text& label(engine::World& world, engine::Object& parent, const std::string& name,
                    const std::string& text, const Placement& placement, const LabelStyle& style) {
    engine::Object& object = group(world, parent, name, placement);
    auto& label = object.add<engine::Text>();
    label.text = text;
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.align = style.align;
    label.bold = style.bold;
    label.outline = style.outline;
    return label;
}

engine::Button& button(engine::World& world, engine::Object& parent, const std::string& name,
                       const std::string& caption, const Placement& placement,
                       engine::Color color) {
    engine::Image& face = image(world, parent, name, placement, color);
    face.cornerRadius = 36;
    auto& pressable = face.object().add<engine::Button>();
    // The caption box has the button's own size and is centred on it, so centred text lands in the
    // middle of the face.
    Placement fill{uiPalette::centre, {}, placement.size};
    // The font is 42% of the button's height: 110 high gives 46.2. A caller wanting another size
    // has to change the child Text afterwards.
    label(
        world, face.object(), name + " Caption", caption, fill,
        {placement.size.y * 0.42f, engine::Color::white(), engine::TextAlign::Center, true, false});
    return pressable;
}

}  // namespace vantor::ui
