#pragma once
// Turns SDL events into the world's input (WorldInput): fingers and the mouse (one touch, id 0,
// that moves only while pressed) become touches in pixels with the origin at the bottom left;
// keys get their engine names; typed text goes to the selected input field.

#include <SDL2/SDL.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/Math.h"
#include "WorldInput.h"

namespace engine {
class World;
}

namespace sdlfront {

class InputRouter {
public:
    // Window size in screen points and drawable size in pixels (they differ on high-DPI).
    void setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    void handle(const SDL_Event& event, engine::World& world);
    // The engine's name of a key ("up", "escape", "a", "7", "f3"), or "" when it has none.
    static std::string keyName(SDL_Keycode key);

    // Pointer events in bottom-left pixels (also what tests call to skip SDL).
    void pointerDown(engine::World& world, int id, engine::Vec2 pixel);
    void pointerMove(engine::World& world, int id, engine::Vec2 pixel);
    void pointerUp(engine::World& world, int id, engine::Vec2 pixel);

private:
    engine::Vec2 fromWindow(int x, int y) const;
    engine::Vec2 fromNormalised(float x, float y) const;
    int fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create);
    void key(const SDL_KeyboardEvent& event, engine::World& world);

    WorldInput routed_;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
    bool mouseDown_ = false;
    int windowWidth_ = 1, windowHeight_ = 1, pixelWidth_ = 1, pixelHeight_ = 1;
};

}  // namespace sdlfront
