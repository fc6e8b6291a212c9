#include "engine/UiEvents.h"

#include <functional>
#include <vector>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/UiLayers.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace engine {

namespace {

using Hit = std::function<bool(Object&)>;

bool under(const Object& object, const Input& input, Vec2 pixel) {
    const UiRect* rect = object.get<UiRect>();
    return rect && rect->pixelRect(input.screenWidth(), input.screenHeight()).contains(pixel);
}

template <class T>
bool isLive(T* component) {
    return component && component->isActiveAndEnabled();
}

Button* liveButton(Object& object) {
    Button* button = object.get<Button>();
    return isLive(button) && button->interactable ? button : nullptr;
}

InputField* liveField(Object& object) {
    InputField* field = object.get<InputField>();
    return isLive(field) ? field : nullptr;
}

// Children draw after their parent and later siblings after earlier ones, so the topmost
// element is the last one in draw order: walk the subtree backwards. An open modal panel is a
// layer of its own and is searched on its own.
Object* topmostIn(Object& object, const Hit& hit) {
    const auto& children = object.transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Object* child = *it;
        if (child->destroyed() || !child->activeSelf() || isOwnLayer(*child)) continue;
        if (Object* found = topmostIn(*child, hit)) return found;
    }
    return hit(object) ? &object : nullptr;
}

// What lies under the pixel and what the press belongs to: an open modal panel takes every
// press, so the layers beneath it are not searched.
struct Target {
    Object* found = nullptr;
    bool taken = false;
};

Target topmostAt(World& world, Vec2 pixel, const Hit& accepts) {
    const Input& input = world.input();
    Hit hit = [&](Object& o) { return accepts(o) && under(o, input, pixel); };
    std::vector<UiLayer> layers = uiLayers(world);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (Object* found = topmostIn(*it->root, hit)) return {found, true};
        if (it->modal) return {nullptr, true};
    }
    return {};
}

void deselectFieldsOtherThan(World& world, const InputField* keep) {
    for (InputField* field : world.findComponents<InputField>())
        if (field != keep) field->deselect();
}

}  // namespace

Button* UiEvents::buttonAt(World& world, Vec2 pixel) {
    Object* found =
        topmostAt(world, pixel, [](Object& o) { return liveButton(o) != nullptr; }).found;
    return found ? liveButton(*found) : nullptr;
}

InputField* UiEvents::inputFieldAt(World& world, Vec2 pixel) {
    Object* found =
        topmostAt(world, pixel, [](Object& o) { return liveField(o) != nullptr; }).found;
    return found ? liveField(*found) : nullptr;
}

bool UiEvents::pointerDown(World& world, int pointerId, Vec2 pixel) {
    Target target =
        topmostAt(world, pixel, [](Object& o) { return liveButton(o) || liveField(o); });
    Object* found = target.found;
    InputField* field = found ? liveField(*found) : nullptr;
    // One field takes typing at a time: a press anywhere else lets go of it.
    deselectFieldsOtherThan(world, field);
    if (!target.taken) return false;
    // A new press replaces one still held by another pointer, which then never clicks.
    if (Button* held = pressed_.get()) held->setPressed(false);
    pressed_.reset();
    pointer_ = pointerId;
    if (!found) return true;  // on an open panel's backdrop: taken, and nothing happens
    if (Button* button = liveButton(*found)) {
        button->setPressed(true);
        pressed_ = Ref<Button>(button);
    }
    if (field) field->select();
    return true;
}

bool UiEvents::pointerUp(World& world, int pointerId, Vec2 pixel) {
    if (pointerId != pointer_) return false;
    pointer_ = -1;
    Button* button = pressed_.get();
    pressed_.reset();
    if (!button) return true;
    button->setPressed(false);
    if (buttonAt(world, pixel) == button) button->click();
    return true;
}

}  // namespace engine
