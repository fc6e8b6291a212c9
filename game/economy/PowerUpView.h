#pragma once
// One upgrade row of the store: a strip of level marks for one kind. A press on the row or on
// one of its marks is raised as ButtonPress with the row's kind; the store listens.

#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/ListenerList.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "game/data/StoreConstants.h"

namespace vantor {

class PowerUpView : public engine::Component {
public:
    using Kind = StoreConstants::powerUpType;

    Kind powerUpType = Kind::gold;                          // set by the scene
    std::vector<engine::Ref<engine::Object>> powerUpItems;  // set by the scene: one mark per level
    std::vector<engine::Ref<engine::Button>> powerUpButtons;
    std::vector<engine::Ref<engine::Image>> powerUpImages;
    engine::ListenerList<Kind> ButtonPress;
    engine::Color color{0, 1, 0, 1};        // a reached level's mark
    engine::Ref<engine::Object> maxedMark;  // set by the scene, may be none: shown at the top level

    // Marks the first `currentLevel` marks as reached: their buttons switched off (a press there
    // reaches the row itself) and their images coloured; with every mark
    // reached, the row shows its maxed mark.
    void SetItems(int currentLevel);

protected:
    void onCreate() override;

private:
    void pressed();
};

}  // namespace vantor
