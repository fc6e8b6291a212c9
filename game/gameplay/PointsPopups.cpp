/*
 * Turns each coloured block into a floating label. An event's block number becomes a point in the
 * world, the camera projects that to a fraction of the screen, and the canvas scale converts it to
 * the label's units; the frame update then animates from that stored start. Labels and their
 * animation state are parallel lists sharing an index, sized together at the start.
 */
#include "game/gameplay/PointsPopups.h"

#include <string>
#include <variant>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Guarded.h"
#include "engine/Object.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "game/data/Playfield.h"
#include "game/gameplay/GameController.h"

namespace vantor {

namespace {

// A field that is absent or not an int reads as 0, which show then rejects as a block number.
int field(const GameEvent& event, const char* name) {
    for (const auto& [key, value] : event.fields)
        if (key == name)
            if (const int* number = std::get_if<int>(&value)) return *number;
    return 0;
}

// The canvas above a label, which gives its units.
const engine::Canvas* canvasOf(const engine::Object& object) {
    for (const engine::Object* o = &object; o; o = o->transform().parent())
        if (const auto* canvas = o->get<engine::Canvas>()) return canvas;
    return nullptr;
}

}  // namespace

void PointsPopups::onStart() {
    // Must precede the listener, since show writes to this list by label index.
    shown_.assign(labels.size(), Shown{});
    for (auto& label : labels)
        if (label) label->object().setActive(false);
    GameController* gc = controller.get();
    if (!gc) return;
    gc->events.listen(engine::guarded(*this, [](PointsPopups& popups, const GameEvent& event) {
        if (event.type == "block_coloured")
            popups.show(field(event, "block"), field(event, "points"));
    }));
}

void PointsPopups::show(int blockNumber, int points) {
    if (labels.empty() || blockNumber < 1 || blockNumber > playfield::blockCount) return;
    const engine::Input& input = world().input();
    const int width = input.screenWidth(), height = input.screenHeight();
    const auto* camera = world().findComponent<engine::Camera>();
    if (!camera || width <= 0 || height <= 0) return;
    engine::Vec3 top = playfield::blockCentre(blockNumber);
    top.y = playfield::blockTop + 0.3f;
    engine::Vec2 at;
    if (!camera->viewportPoint(top, float(width) / float(height), at)) return;

    // With 3 labels the slots run 0, 1, 2, 0, so a fourth popup takes over the first label even if
    // it is still visible.
    std::size_t slot = next_++ % labels.size();
    engine::Text* label = labels[slot].get();
    const engine::Canvas* canvas = label ? canvasOf(label->object()) : nullptr;
    if (!canvas) return;
    const float scale = canvas->scaleFor(width, height);
    // Pixels divided by the scale give canvas units: halfway across a 1920 pixel screen at scale 2
    // is 0.5 * 1920 / 2 = 480.
    shown_[slot] = {0, {at.x * float(width) / scale, at.y * float(height) / scale}};
    label->text = "+" + std::to_string(points);
    label->object().setActive(true);
}

void PointsPopups::onFrame() {
    const float delta = world().time().unscaledDeltaTime;
    for (std::size_t i = 0; i < labels.size() && i < shown_.size(); ++i) {
        engine::Text* label = labels[i].get();
        if (!label || !label->object().activeSelf()) continue;
        Shown& s = shown_[i];
        s.age += delta;
        const float t = s.age / seconds;
        if (t >= 1) {
            label->object().setActive(false);
            continue;
        }
        // Climbs evenly but fades slowly at first: with the default settings, after 0.4 of 0.8
        // seconds t is 0.5, the label has risen 55 units and its alpha is still 0.75.
        if (auto* rect = label->get<engine::UiRect>()) rect->offset = s.from + engine::Vec2{0, rise * t};
        label->color.a = 1 - t * t;
    }
}

}  // namespace vantor
