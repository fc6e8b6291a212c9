#pragma once
// The robot's box: the character's touch counts towards "ACH_RobVal", brings a copy of the
// robot ally where the box stood (turned as the robot template is) and removes the box.

#include "engine/Component.h"
#include "engine/Template.h"

namespace vantor {

class weaponBox : public engine::Component {
public:
    // --- set by the scene ---
    engine::TemplateRef robot;  // the robot ally

protected:
    void onTriggerBegin(engine::Object& other) override;
};

}  // namespace vantor
