#pragma once
// The help pages panel of the title menu: a card with one page of instructions at a time,
// arrows to page through them and a back button. It starts hidden; switching its root on opens
// it at the first page.

#include "engine/Object.h"
#include "engine/World.h"
#include "game/tutorial/HowToPlayController.h"

namespace vantor::titleScene {

HowToPlayController& buildHowToPlayPanel(engine::World& world, engine::Object& canvas);

}  // namespace vantor::titleScene
