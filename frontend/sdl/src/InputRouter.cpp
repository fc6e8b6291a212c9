/*
 * Sorts SDL events into pointer, key and text input and passes them on to routed_. Positions are
 * first turned into drawable pixels with y going up, so setSizes has to be current before handle
 * is called. Fingers and the mouse share the three pointer methods and differ only by id. fingers_
 * and mouseDown_ remember what is pressed, so moves and releases without a known press are
 * dropped.
 */
#include "InputRouter.h"

#include <algorithm>

#include "engine/World.h"

namespace sdlfront {

// Sizes below 1 are raised to 1, because fromWindow divides by the window size.
void InputRouter::setSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
    pixelWidth_ = std::max(1, pixelWidth);
    pixelHeight_ = std::max(1, pixelHeight);
}

// The half steps aim at the middle of a screen point. With a 400 x 300 window on 800 x 600 pixels,
// the point (0, 0) becomes (1, 599).
engine::Vec2 InputRouter::fromWindow(int x, int y) const {
    float sx = float(pixelWidth_) / float(windowWidth_);
    float sy = float(pixelHeight_) / float(windowHeight_);
    return {(float(x) + 0.5f) * sx, float(pixelHeight_) - (float(y) + 0.5f) * sy};
}

// SDL gives finger positions from 0 to 1 with y going down, hence the 1 - y.
engine::Vec2 InputRouter::fromNormalised(float x, float y) const {
    return {x * float(pixelWidth_), (1 - y) * float(pixelHeight_)};
}

// Finds the small id of a finger, giving it one only when create is set; an unknown finger
// otherwise yields -1.
int InputRouter::fingerId(SDL_TouchID touch, SDL_FingerID finger, bool create) {
    auto key = std::pair(touch, finger);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Touch ids start at 1: 0 is the mouse.
    std::set<int> used;
    for (auto& [k, id] : fingers_) used.insert(id);
    // The lowest free id is taken, so ids are reused: with fingers 1 and 2 down, lifting 1 lets
    // the next finger be 1 again.
    int id = 1;
    while (used.count(id)) ++id;
    fingers_[key] = id;
    return id;
}

void InputRouter::pointerDown(engine::World& world, int id, engine::Vec2 pixel) {
    routed_.pointerDown(world, id, pixel);
}

void InputRouter::pointerMove(engine::World& world, int id, engine::Vec2 pixel) {
    routed_.pointerMove(world, id, pixel);
}

void InputRouter::pointerUp(engine::World& world, int id, engine::Vec2 pixel) {
    routed_.pointerUp(world, id, pixel);
}

std::string InputRouter::keyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_ESCAPE:
            return "escape";
        case SDLK_SPACE:
            return "space";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "return";
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_F3:
            return "f3";
        default:
            break;
    }
    // SDL's codes for letters and digits are their character codes, so each range is contiguous
    // and the offset gives the character.
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, char('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, char('0' + (key - SDLK_0)));
    return "";
}

// Repeated key-downs are passed on with a flag. A key that has no name still goes through, as an
// empty string.
void InputRouter::key(const SDL_KeyboardEvent& event, engine::World& world) {
    std::string name = keyName(event.keysym.sym);
    if (event.type == SDL_KEYDOWN)
        routed_.keyDown(world, name, event.repeat != 0);
    else if (!event.repeat)
        routed_.keyUp(world, name);
}

void InputRouter::handle(const SDL_Event& e, engine::World& world) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // made from the mouse
            engine::Vec2 pixel = fromNormalised(e.tfinger.x, e.tfinger.y);
            int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            // A motion or release whose press was not seen here has no id and is dropped.
            if (id < 0) return;
            if (e.type == SDL_FINGERDOWN) pointerDown(world, id, pixel);
            if (e.type == SDL_FINGERMOTION) pointerMove(world, id, pixel);
            if (e.type == SDL_FINGERUP) {
                // The release goes out while the finger still holds its id; only then is the id
                // free for another finger.
                pointerUp(world, id, pixel);
                fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
            // SDL can make mouse events out of touches. Taking those too would report one finger
            // twice, once under its own id and once as 0.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            // Id 0 stands for one press at a time, so a second left press before the release is
            // ignored.
            if (mouseDown_) return;
            mouseDown_ = true;
            pointerDown(world, 0, fromWindow(e.button.x, e.button.y));
            return;
        case SDL_MOUSEMOTION:
            // Moving the mouse with no button held is not a touch move.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
            pointerMove(world, 0, fromWindow(e.motion.x, e.motion.y));
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            if (!mouseDown_) return;
            mouseDown_ = false;
            pointerUp(world, 0, fromWindow(e.button.x, e.button.y));
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(e.key, world);
            return;
        case SDL_TEXTINPUT:
            routed_.text(world, e.text.text);
            return;
        default:
            return;
    }
}

}  // namespace sdlfront
