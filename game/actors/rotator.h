#pragma once
// A circling pickup: circles a point 0.3 units to the right of where it appeared, turning with
// the circle, and on the character's touch reports its item and starts its timed effect. The
// double-points pickup is the default; the rapid-fire pickup is the same with its own item and
// effect.

#include "engine/Component.h"
#include "engine/Math.h"
#include "game/gameplay/PowerUpTimers.h"
#include "game/gameplay/SpawnRules.h"

namespace vantor {

class rotator : public engine::Component {
public:
    engine::Vec3 point{};  // the centre it circles, fixed when it starts
    spawnRules::ItemKind item = spawnRules::ItemKind::doublePoints;
    TimedEffect effect = TimedEffect::Multiplier;

protected:
    void onStart() override;
    void onFrame() override;
    void onTriggerBegin(engine::Object& other) override;
};

}  // namespace vantor
