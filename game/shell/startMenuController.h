#pragma once
// The title menu's controller: it starts the clock again (a game left paused runs on) and runs
// the first-run set-up the first time the title opens on a fresh install or after a wipe.

#include "engine/Component.h"

namespace vantor {

class startMenuController : public engine::Component {
public:
    // True when this visit of the title scene ran the first-run set-up.
    bool isFirstGame = false;

    // Stores the first-run values of every saved key, "firstGame" 1 among them.
    void firstGame();

protected:
    void onCreate() override;
    void onStart() override;
};

}  // namespace vantor
