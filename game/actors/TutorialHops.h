#pragma once
// What the character needs from the tutorial scene's controller: where the guided hop
// sequence stands, and the prompt routines that follow each expected hop. The tutorial
// scene's controller derives from this; the character holds it as a Ref and uses it only in
// tutorial mode.

#include "engine/Component.h"
#include "engine/Routine.h"

namespace vantor {

struct TutorialHopState {
    bool canFirstTap = false;
    bool firstTap = false;
    bool secondTap = false;
    bool thirdTap = false;
    bool fourthTap = false;
    // The prompt on show still waits for its hop: set as it shows, cleared by the hop, so a
    // second tap made before the next prompt has faded in asks for nothing.
    bool hopOpen = false;
};

class TutorialHops : public engine::Component {
public:
    virtual TutorialHopState hopState() const = 0;
    // The character starts these on this component after the down-left, up-right, up-left and
    // down-right hop, so they end with it and may use its members after any wait.
    virtual engine::Routine fadeToTR() = 0;
    virtual engine::Routine fadeToTL() = 0;
    virtual engine::Routine fadeToBR() = 0;
    virtual engine::Routine fadeToShoot() = 0;
};

}  // namespace vantor
