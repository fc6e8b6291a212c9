#pragma once
// Hides its object once the game has ended, for controls that make no sense on the game-over
// screen (pausing there would freeze the end-of-game messages).

#include "engine/Component.h"
#include "engine/Ref.h"

namespace vantor {

class GameController;

class hideWhenGameEnds : public engine::Component {
public:
    engine::Ref<GameController> gc;  // found by its tag when the scene leaves it unset

protected:
    void onStart() override;
    void onFrame() override;
};

}  // namespace vantor
