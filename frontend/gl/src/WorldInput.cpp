/*
 * Routes pointer, key and text events either to the UI or to the world's input. A press the UI
 * takes has its id kept in uiPointers_ until the release, so one touch stays with one side from
 * start to end. Typed text goes only to the selected, active input field.
 */
#include "WorldInput.h"

#include "engine/InputField.h"
#include "engine/World.h"

namespace sdlfront {

namespace {

engine::InputField* selectedField(engine::World& world) {
    for (engine::InputField* f : world.findComponents<engine::InputField>())
        if (f->selected() && f->isActiveAndEnabled()) return f;
    return nullptr;
}

}  // namespace

void WorldInput::pointerDown(engine::World& world, int id, engine::Vec2 pixel) {
    // Buttons and input fields take their presses (and a press elsewhere ends any editing).
    if (ui_.pointerDown(world, id, pixel)) {
        uiPointers_.insert(id);
        return;
    }
    world.input().touchDown(id, pixel);
    world.input().anyPress();
}

void WorldInput::pointerMove(engine::World& world, int id, engine::Vec2 pixel) {
    if (uiPointers_.count(id)) return;
    world.input().touchMove(id, pixel);
}

void WorldInput::pointerUp(engine::World& world, int id, engine::Vec2 pixel) {
    // erase() returns how many ids it removed, so this both tests and forgets the pointer, leaving
    // the id free for a new press.
    if (uiPointers_.erase(id)) {
        ui_.pointerUp(world, id, pixel);
        return;
    }
    world.input().touchUp(id, pixel);
}

// Auto-repeat acts on backspace alone, so holding return submits once. The world gets the first
// press of a named key even while a field is being edited.
void WorldInput::keyDown(engine::World& world, const std::string& name, bool repeat) {
    if (!repeat) {
        if (engine::InputField* field = selectedField(world)) {
            if (name == "backspace") field->backspace();
            if (name == "return") field->submit();
        }
    } else if (name == "backspace") {
        // Holding backspace keeps deleting.
        if (engine::InputField* field = selectedField(world)) field->backspace();
    }
    if (!name.empty() && !repeat) world.input().keyDown(name);
}

void WorldInput::keyUp(engine::World& world, const std::string& name) {
    if (!name.empty()) world.input().keyUp(name);
}

void WorldInput::text(engine::World& world, const char* utf8) {
    if (engine::InputField* field = selectedField(world)) field->type(utf8);
}

}  // namespace sdlfront
