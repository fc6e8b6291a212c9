#pragma once
// The trigger volume around the playfield: clears away what leaves it. Bullets always go;
// enemies and the character only once they are outside playfield::boundaryKeeps; pickups
// ("powerUp") never.

#include "engine/Component.h"
#include "engine/Object.h"

namespace vantor {

class boundaryDestroy : public engine::Component {
protected:
    void onTriggerEnd(engine::Object& other) override;
};

}  // namespace vantor
