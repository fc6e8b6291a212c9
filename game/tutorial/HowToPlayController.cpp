/*
 * Shows one help page at a time: each opening and each arrow click goes through SetCurrentIndex,
 * which swaps the pages and sets which arrows respond. The click subscriptions last from onEnable
 * to onDisable.
 */
#include "game/tutorial/HowToPlayController.h"

#include "engine/World.h"

namespace vantor {

void HowToPlayController::onEnable() {
    SetCurrentIndex(0);
    back_ = engine::listenTo(backButton.get(), [this] { CloseAndResetObject(); });
    backwards_ = engine::listenTo(navigateBackwardsButton.get(), [this] { MoveBackwards(); });
    forwards_ = engine::listenTo(navigateForwardButton.get(), [this] { MoveForwards(); });
}

void HowToPlayController::onDisable() {
    back_.reset();
    backwards_.reset();
    forwards_.reset();
}

void HowToPlayController::SetCurrentIndex(int index) {
    // A bad index is logged and changes nothing; with an empty page list even the 0 from onEnable
    // ends here.
    if (index < 0 || index >= pageCount()) {
        world().log().error(badIndexMessage);
        return;
    }
    // Hiding comes before showing, so choosing the current page again leaves it visible.
    showPage(currentIndex, false);
    currentIndex = index;
    showPage(currentIndex, true);
    if (engine::Button* backwards = navigateBackwardsButton.get())
        backwards->interactable = currentIndex != 0;
    // With three pages, index 2 disables this arrow, since 2 < 2 is false.
    if (engine::Button* forwards = navigateForwardButton.get())
        forwards->interactable = currentIndex < pageCount() - 1;
}

void HowToPlayController::CloseAndResetObject() {
    for (int i = 0; i < pageCount(); ++i) showPage(i, false);
    if (engine::Object* panel = root.get()) panel->setActive(false);
}

void HowToPlayController::showPage(int index, bool shown) {
    if (index < 0 || index >= pageCount()) return;
    if (engine::Object* page = howToPlayObjects[static_cast<std::size_t>(index)].get())
        page->setActive(shown);
}

}  // namespace vantor
