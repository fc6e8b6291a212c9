#pragma once
// A simple block look: swaps the object's material when the character lands on it.

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Object.h"

namespace vantor {

class changeColor : public engine::Component {
public:
    engine::MaterialRef blockColor2;  // set by the scene

protected:
    void onTriggerBegin(engine::Object& other) override;
};

}  // namespace vantor
