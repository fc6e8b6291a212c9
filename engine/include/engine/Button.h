#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {

// A pressable area, laid out by its object's UiRect. A press that starts and ends on it clicks.
class Button : public Component {
public:
    bool interactable = true;  // false: drawn greyed and ignores presses

    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    // Runs the listeners (no check of interactable: a script may click on purpose).
    void click();
    bool pressed() const { return pressed_; }
    void setPressed(bool pressed) { pressed_ = pressed; }

private:
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
};

}  // namespace engine
