#pragma once
// The invincibility pickup: still; the character's touch calls the game controller's
// `activateInvincibility` and removes it.

#include "engine/Component.h"

namespace vantor {

class invincibilityActivate : public engine::Component {
protected:
    void onTriggerBegin(engine::Object& other) override;
};

}  // namespace vantor
