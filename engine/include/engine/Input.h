#pragma once
// Input as the game reads it during one frame. Front ends push events between frames;
// the world ages the touches at the end of every frame (began/moved -> stationary,
// ended/cancelled -> removed) and clears the keys pressed this frame. A touch that goes down
// and up between two frames reads Began for one frame and Ended on the next.

#include <set>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;  // pixels, origin at the bottom left of the screen
};

class Input {
public:
    // Reading (game side).
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(index); }
    const std::vector<Touch>& touches() const { return touches_; }
    bool keyHeld(const std::string& name) const { return held_.count(name) != 0; }
    bool keyPressed(const std::string& name) const { return pressed_.count(name) != 0; }
    bool anyKeyPressed() const { return !pressed_.empty(); }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Feeding (front end side). Key names: "up", "down", "left", "right", "escape",
    // "space", "return", "backspace", "f3", letters and digits as themselves.
    void setScreenSize(int width, int height) { width_ = width, height_ = height; }
    void touchDown(int id, Vec2 position);
    void touchMove(int id, Vec2 position);
    void touchUp(int id, Vec2 position);
    void touchCancel(int id);
    void keyDown(const std::string& name);
    void keyUp(const std::string& name);
    // A button or mouse press that is not a key still counts as "any key" this frame.
    void anyPress() { pressed_.insert("mouse"); }
    void clear();

    // Called by the world after each frame.
    void endFrame();

private:
    // A finger that went up (or was cancelled) before any frame saw it go down.
    struct Ending {
        int id;
        TouchPhase phase;
    };
    // The touch with this id that has not yet ended, or nullptr.
    Touch* find(int id);
    void finish(int id, TouchPhase phase);
    std::vector<Touch> touches_;
    std::vector<Ending> endings_;  // applied at the next endFrame
    std::set<std::string> held_;
    std::set<std::string> pressed_;
    int width_ = 1080;
    int height_ = 1920;
};

}  // namespace engine
