#pragma once
// Marks a UI element as a modal panel. While it is active it draws above every canvas, and it
// alone takes pointer presses: a press anywhere else on the screen reaches neither a button
// beneath nor the game as a touch. Of several open panels, the one opened last is on top. The
// stacking itself lives in UiLayers, which the renderer and UiEvents both follow.

#include <cstdint>

#include "engine/Component.h"

namespace engine {

class Modal : public Component {
public:
    // Rises each time a panel opens: the higher, the later opened.
    std::uint64_t openedOrder() const { return openedOrder_; }

protected:
    void onEnable() override;

private:
    std::uint64_t openedOrder_ = 0;
};

}  // namespace engine
