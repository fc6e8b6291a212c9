#pragma once
// The tutorial's target: does nothing on its own; a bullet that touches it is destroyed, the
// death effect is spawned where it stands and the target is removed.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Template.h"

namespace vantor {

class basicEnemy : public engine::Component {
public:
    engine::TemplateRef effect;  // set by the scene
    engine::Vec3 startPos{};

protected:
    void onTriggerBegin(engine::Object& other) override;
};

}  // namespace vantor
