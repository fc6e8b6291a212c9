#pragma once
// Wipes every saved value and saves the empty store; the app stays where it is and runs the
// first-run set-up at the next start of the title scene.

#include "engine/Component.h"

namespace vantor {

class resetPP : public engine::Component {
public:
    void reset();
};

}  // namespace vantor
