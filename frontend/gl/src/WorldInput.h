#pragma once
// What every front end does with its input, whatever events it came in: pointers in pixels
// from the bottom left (touch ids from 1, the mouse 0), keys by their engine names ("up",
// "escape", "a", "7"), typed text to the selected input field. A press that begins on a
// pressable button belongs to the UI and never reaches the game's touches.

#include <set>
#include <string>

#include "engine/Math.h"
#include "engine/UiEvents.h"

namespace engine {
class World;
}

namespace sdlfront {

class WorldInput {
public:
    void pointerDown(engine::World& world, int id, engine::Vec2 pixel);
    void pointerMove(engine::World& world, int id, engine::Vec2 pixel);
    void pointerUp(engine::World& world, int id, engine::Vec2 pixel);
    // `repeat`: the key is held and the system repeats it.
    void keyDown(engine::World& world, const std::string& name, bool repeat);
    void keyUp(engine::World& world, const std::string& name);
    void text(engine::World& world, const char* utf8);

private:
    engine::UiEvents ui_;
    std::set<int> uiPointers_;
};

}  // namespace sdlfront
