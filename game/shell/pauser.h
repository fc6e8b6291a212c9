#pragma once
// Pauses and resumes a running game from the pause button and the pause menu: a time scale of
// 0 stops game time, physics, movement and every timed wait.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace vantor {

class pauser : public engine::Component {
public:
    engine::Ref<engine::Object> pauseMenu;  // set by the scene
    bool paused = false;

    void pause();
    void unpause();

protected:
    void onEnable() override;

private:
    void showMenu(bool shown);
    bool enabledOnce_ = false;
};

}  // namespace vantor
