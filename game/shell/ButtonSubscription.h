#pragma once
// A click listener that a component switches on when it is enabled and off when it is
// disabled. A button keeps its listeners for good, so switching off mutes the listener rather
// than removing it, and switching on again re-arms the same one: a button never collects a
// listener per visit. Once the owner (and with it this subscription) is gone, the listener
// does nothing.

#include <functional>
#include <memory>

#include "engine/Button.h"
#include "engine/Ref.h"

namespace vantor {

class ButtonSubscription {
public:
    explicit ButtonSubscription(std::function<void()> action);

    // Listens to `button` (none: nothing). A different button than before gets its own
    // listener and the old one falls silent.
    void subscribe(engine::Button* button);
    void unsubscribe();
    bool subscribed() const;

private:
    struct State {
        std::function<void()> action;
        bool on = false;
    };
    std::function<void()> action_;
    std::shared_ptr<State> state_;
    engine::Ref<engine::Button> hooked_;
};

}  // namespace vantor
