#pragma once

#include "engine/Component.h"

namespace vantor {

// Reloads the active scene; the mode holder survives, so a new game keeps the mode.
class restartGameMode : public engine::Component {
public:
    void restartScene();
};

}  // namespace vantor
