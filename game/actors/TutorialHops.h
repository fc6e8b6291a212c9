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
};

class TutorialHops : public engine::Component {
public:
    virtual TutorialHopState hopState() const = 0;
    // Started on the character's component after the down-left, up-right, up-left and
    // down-right hop. They run owned by the character, so a routine that outlives a wait must
    // re-check a Ref to its own component before touching it.
    virtual engine::Routine fadeToTR() = 0;
    virtual engine::Routine fadeToTL() = 0;
    virtual engine::Routine fadeToBR() = 0;
    virtual engine::Routine fadeToShoot() = 0;
};

}  // namespace vantor
