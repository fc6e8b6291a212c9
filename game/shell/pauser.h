#pragma once
// Pauses and resumes a running game from the pause button and the pause menu: a time scale of
// 0 stops game time, physics, movement and every timed wait. Escape and P do the same as the
// button and the menu's Resume, while the button is on show (it hides once the game ends).

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace vantor {

class pauser : public engine::Component {
public:
    engine::Ref<engine::Object> pauseMenu;    // set by the scene
    engine::Ref<engine::Object> pauseButton;  // set by the scene; the keys pause while it shows
    bool paused = false;

    void pause();
    void unpause();

protected:
    void onEnable() override;
    void onFrame() override;

private:
    void showMenu(bool shown);
    bool enabledOnce_ = false;
};

// Pauses the game running in `world`, as the pause button would, when there is one that can be
// paused now (a live pauser whose button is on show and that is not paused already). True when
// it paused. For the app leaving the foreground: the pause menu is up on its return.
bool pauseRunningGame(engine::World& world);

}  // namespace vantor
