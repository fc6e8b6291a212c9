#pragma once
// The help pages: a panel that shows one page at a time, with forward and backward arrows
// and a back button that closes it. Each opening starts at the first page.

#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Subscription.h"

namespace vantor {

class HowToPlayController : public engine::Component {
public:
    static constexpr const char* badIndexMessage = "BAD INDEX GIVEN FOR HOW TO PLAY OBJECTS!";

    // --- set by the scene ---
    std::vector<engine::Ref<engine::Object>> howToPlayObjects;  // the pages, in reading order
    engine::Ref<engine::Object> root;
    engine::Ref<engine::Button> backButton;
    engine::Ref<engine::Button> navigateForwardButton;
    engine::Ref<engine::Button> navigateBackwardsButton;
    int currentIndex = 0;

    void SetCurrentIndex(int index);
    void MoveForwards() { SetCurrentIndex(currentIndex + 1); }
    void MoveBackwards() { SetCurrentIndex(currentIndex - 1); }
    void CloseAndResetObject();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void showPage(int index, bool shown);
    int pageCount() const { return static_cast<int>(howToPlayObjects.size()); }

    engine::Subscription back_;
    engine::Subscription backwards_;
    engine::Subscription forwards_;
};

}  // namespace vantor
