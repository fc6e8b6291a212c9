#include "game/shell/ButtonSubscription.h"

#include <utility>

namespace vantor {

ButtonSubscription::ButtonSubscription(std::function<void()> action) : action_(std::move(action)) {}

void ButtonSubscription::subscribe(engine::Button* button) {
    if (!button) {
        unsubscribe();
        return;
    }
    if (!state_ || hooked_.get() != button) {
        // A fresh state for the new button; the old button's listener loses its state and
        // with it the action.
        state_ = std::make_shared<State>(State{action_, false});
        hooked_ = button;
        std::weak_ptr<State> weak = state_;
        button->addListener([weak] {
            std::shared_ptr<State> state = weak.lock();
            if (state && state->on && state->action) state->action();
        });
    }
    state_->on = true;
}

void ButtonSubscription::unsubscribe() {
    if (state_) state_->on = false;
}

bool ButtonSubscription::subscribed() const {
    return state_ && state_->on && hooked_;
}

}  // namespace vantor
