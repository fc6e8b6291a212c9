#pragma once
// Small builders for UI objects: a canvas, panels, labels, images and buttons laid out with
// anchors in canvas units (1080 x 1920 portrait).

#include <string>

#include "engine/Button.h"
#include "engine/Guarded.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace vantor::ui {

// Where an element sits: anchored at a point of its parent, its pivot offset from it.
struct Placement {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 offset{};
    engine::Vec2 size{100, 100};
    engine::Vec2 pivot{0.5f, 0.5f};
};

struct LabelStyle {
    float fontSize = 56;
    engine::Color color = engine::Color::white();
    engine::TextAlign align = engine::TextAlign::Center;
    bool bold = false;
    bool outline = true;
};

// Runs action(target) on each click while the target exists; the button keeps the listener.
template <class T, class F>
void onClick(engine::Button& button, T& target, F action) {
    button.keep(button.addListener(engine::guarded(target, std::move(action))));
}
// A click shows (or hides) `target` while it exists.
inline void showOnClick(engine::Button& button, engine::Object& target, bool shown) {
    onClick(button, target, [shown](engine::Object& o) { o.setActive(shown); });
}

// A screen-filling canvas keeps its elements' sizes but anchors them to the window's edges
// (see engine::Canvas), for screens that must look right at any aspect ratio.
engine::Object& canvas(engine::World& world, const std::string& name, int sortOrder = 0,
                       bool fillScreen = false);
// A bare rectangle to group children (shown or hidden as a whole).
engine::Object& group(engine::World& world, engine::Object& parent, const std::string& name,
                      const Placement& placement);
engine::Image& image(engine::World& world, engine::Object& parent, const std::string& name,
                     const Placement& placement, engine::Color color);
engine::Text& label(engine::World& world, engine::Object& parent, const std::string& name,
                    const std::string& text, const Placement& placement,
                    const LabelStyle& style = {});
// A coloured, rounded button with a centred caption as its child.
engine::Button& button(engine::World& world, engine::Object& parent, const std::string& name,
                       const std::string& caption, const Placement& placement, engine::Color color);

}  // namespace vantor::ui
