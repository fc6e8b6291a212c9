#pragma once
// The game scene's pause button and pause menu (resume, back to the title), on a canvas of
// their own drawn above the game's. The menu has no music toggle: the game's music is started
// (or not) by the game controller when the game begins, so a toggle here could not keep its
// word until the next game.

#include "engine/Button.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "game/shell/pauser.h"

namespace vantor::gameScene {

inline constexpr int pauseCanvasOrder = 10;

struct PauseUi {
    engine::Ref<pauser> pause;
    engine::Ref<engine::Button> pauseButton, resumeButton, menuButton;
    engine::Ref<engine::Object> menu;
};

PauseUi addPauseUi(engine::World& world);

}  // namespace vantor::gameScene
