#pragma once
// The online parts of the scenes, each on a canvas of its own above the scene's menu: the
// title's welcome line and tip, its message box, leaderboard button and panel, and its settings
// menu with the change-username popup; and the game end's board and message box.

#include <string>

#include "engine/Object.h"
#include "engine/World.h"

namespace backend {
class BackendClient;
}

#include "game/scenes/UiBuild.h"

namespace vantor {

class GameController;
class LeaderboardController;
class startMenuController;

namespace onlineUi {

// Where the title's layout puts its online parts.
struct TitlePlaces {
    ui::Placement welcome, tip, leaderboardButton, settingsButton;
    float buttonFontSize = 40;
};

// The title menu's online parts, wired to its controller, at the title's places; `client`
// goes to the online services when this is the first scene that makes them.
void buildTitleOnline(engine::World& world, startMenuController& menu,
                      backend::BackendClient* client, const TitlePlaces& places);

// The board and the message box the game end shows, wired to the controller.
void buildGameOnline(engine::World& world, GameController& controller);

}  // namespace onlineUi
}  // namespace vantor
