#pragma once

#include <functional>
#include <utility>

#include "engine/Component.h"
#include "engine/ListenerList.h"
#include "engine/Subscription.h"

namespace engine {

// A pressable area, laid out by its object's UiRect. A press that starts and ends on it clicks.
class Button : public Component {
public:
    bool interactable = true;  // false: drawn greyed and ignores presses

    // Listens until the returned handle goes (keep it in the listening component, or hand it
    // to Component::keep).
    Subscription addListener(std::function<void()> listener) {
        return listeners_.add(std::move(listener));
    }
    void removeAllListeners() { listeners_.clear(); }
    // Runs the listeners (no check of interactable: a script may click on purpose).
    void click() { listeners_.raise(); }
    bool pressed() const { return pressed_; }
    void setPressed(bool pressed) { pressed_ = pressed; }

private:
    ListenerList<> listeners_;
    bool pressed_ = false;
};

// The button's listener, or none when there is no button.
inline Subscription listenTo(Button* button, std::function<void()> listener) {
    return button ? button->addListener(std::move(listener)) : Subscription{};
}

}  // namespace engine
