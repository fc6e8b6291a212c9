#pragma once
// The daily-reward calendar as a scene piece: a "Daily Rewards" button at the given place and
// the calendar panel it opens (the week's seven days, the week multiplier, a countdown to the
// next day and a close button), on a canvas of its own above the host's. Any scene with a
// canvas can host it.

#include "engine/Object.h"
#include "engine/World.h"
#include "game/economy/DailyRewardController.h"
#include "game/scenes/UiBuild.h"

namespace vantor {

// Builds the button and the hidden panel on `canvas`. The host fetches the streak through the
// returned controller and subscribes to its DailyRewardButton().
DailyRewardController& addDailyRewardPanel(engine::World& world, engine::Object& canvas,
                                           const ui::Placement& buttonAt);

}  // namespace vantor
