#pragma once
// A helper for the store's buttons: hides an object (a notice, the purchase panel).

#include "engine/Component.h"
#include "engine/Object.h"

namespace vantor {

class upgradeManager : public engine::Component {
public:
    void hideObject(engine::Object* obj);
};

}  // namespace vantor
