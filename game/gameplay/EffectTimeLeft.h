#pragma once
// Display only: the whole seconds a running effect has left ("7s"), on a label that is a child
// of the effect's own label, so it shows, hides and blinks with it.

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/gameplay/GameController.h"

namespace vantor {

class EffectTimeLeft : public engine::Component {
public:
    // --- set by the scene ---
    engine::Ref<GameController> controller;
    GameController::TextToggle effect = GameController::TextToggle::Multiplier;

protected:
    void onFrame() override;
};

}  // namespace vantor
