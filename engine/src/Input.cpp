#include "engine/Input.h"

#include <algorithm>

namespace engine {

namespace {

bool finished(const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
}

}  // namespace

Touch* Input::find(int id) {
    for (Touch& t : touches_)
        if (t.id == id && !finished(t)) return &t;
    return nullptr;
}

void Input::touchDown(int id, Vec2 position) {
    if (Touch* t = find(id)) {
        // A second press of a finger we still hold: treat it as the same finger moving there.
        t->position = position;
        std::erase_if(endings_, [id](const Ending& e) { return e.id == id; });
        return;
    }
    touches_.push_back({id, TouchPhase::Began, position});
}

void Input::touchMove(int id, Vec2 position) {
    Touch* t = find(id);
    if (!t) return;
    t->position = position;
    // A touch that began since the last frame keeps Began so the game sees the press.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::finish(int id, TouchPhase phase) {
    Touch* t = find(id);
    if (!t) return;
    if (t->phase == TouchPhase::Began) {
        // Pressed and released between two frames: show Began this frame and the ending on the
        // next one, so a quick tap is never lost.
        std::erase_if(endings_, [id](const Ending& e) { return e.id == id; });
        endings_.push_back({id, phase});
        return;
    }
    t->phase = phase;
}

void Input::touchUp(int id, Vec2 position) {
    if (Touch* t = find(id)) t->position = position;
    finish(id, TouchPhase::Ended);
}

void Input::touchCancel(int id) {
    finish(id, TouchPhase::Cancelled);
}

void Input::keyDown(const std::string& name) {
    // Key repeat sends more downs while the key is held; only the first one is a press.
    if (held_.insert(name).second) pressed_.insert(name);
}

void Input::keyUp(const std::string& name) {
    held_.erase(name);
}

void Input::clear() {
    touches_.clear();
    endings_.clear();
    held_.clear();
    pressed_.clear();
}

void Input::endFrame() {
    std::erase_if(touches_, finished);
    for (Touch& t : touches_)
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved)
            t.phase = TouchPhase::Stationary;
    for (const Ending& e : endings_)
        if (Touch* t = find(e.id)) t->phase = e.phase;
    endings_.clear();
    pressed_.clear();
}

}  // namespace engine
