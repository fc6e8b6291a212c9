#pragma once
// Scene changes bound to buttons. Every load saves the preference store first.

#include "engine/Component.h"

namespace vantor {

class loadScene : public engine::Component {
public:
    void LoadByIndex(int sceneIndex);
    // The game in the level mode once the tutorial is complete, the tutorial scene before.
    void LoadIfTutorial();
    // The game in the endless mode.
    void LoadDefaultMode();
};

}  // namespace vantor
