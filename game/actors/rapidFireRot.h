#pragma once
// The rapid-fire pickup: circles a point 0.3 units to the right of where it appeared, turning
// with the circle, and on the character's touch calls the game controller's `activateRapidFire`.

#include "engine/Component.h"
#include "engine/Math.h"

namespace vantor {

class rapidFireRot : public engine::Component {
public:
    engine::Vec3 point{};  // the centre it circles, fixed when it starts

protected:
    void onStart() override;
    void onFrame() override;
    void onTriggerBegin(engine::Object& other) override;
};

}  // namespace vantor
