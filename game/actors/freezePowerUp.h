#pragma once
// The freeze pickup: spins in place about the vertical and on the character's touch calls the
// game controller's `activateFreeze` and goes.

#include "engine/Component.h"

namespace vantor {

class freezePowerUp : public engine::Component {
protected:
    void onFrame() override;
    void onTriggerBegin(engine::Object& other) override;
};

}  // namespace vantor
