#include "engine/Button.h"

namespace engine {

void Button::click() {
    // A listener may add or clear listeners (or hide this button): run the ones present now.
    std::vector<std::function<void()>> listeners = listeners_;
    for (auto& listener : listeners)
        if (listener) listener();
}

}  // namespace engine
