/*
 * Gathers the button and image of each level mark at creation and sends presses on the row or a
 * mark through one handler. SetItems works on those gathered lists, so marks change only once
 * onCreate has run.
 */
#include "game/economy/PowerUpView.h"

#include <algorithm>

namespace vantor {

void PowerUpView::onCreate() {
    auto handler = [this] { pressed(); };
    keep(engine::listenTo(object().get<engine::Button>(), handler));
    powerUpButtons.clear();
    powerUpImages.clear();
    for (const engine::Ref<engine::Object>& item : powerUpItems) {
        engine::Button* button = item ? item->get<engine::Button>() : nullptr;
        // A mark without a button or image still adds a null entry, keeping both lists in step
        // with powerUpItems.
        powerUpButtons.emplace_back(button);
        powerUpImages.emplace_back(item ? item->get<engine::Image>() : nullptr);
        keep(engine::listenTo(button, handler));
    }
}

void PowerUpView::SetItems(int currentLevel) {
    // With five marks, level 7 counts as 5 and level -1 as 0.
    int reached = std::clamp(currentLevel, 0, static_cast<int>(powerUpItems.size()));
    for (int i = 0; i < reached; ++i) {
        auto index = static_cast<std::size_t>(i);
        if (index < powerUpButtons.size() && powerUpButtons[index])
            powerUpButtons[index]->setEnabled(false);
        if (index < powerUpImages.size() && powerUpImages[index])
            powerUpImages[index]->color = color;
    }
    if (maxedMark) maxedMark->setActive(reached == static_cast<int>(powerUpItems.size()));
}

void PowerUpView::pressed() {
    if (!ButtonPress.empty()) ButtonPress.raise(powerUpType);
}

}  // namespace vantor
