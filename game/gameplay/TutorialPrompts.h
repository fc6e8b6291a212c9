#pragma once
// The tutorial prompts of a first game. Each prompt freezes the character's steering and the
// enemies and shows a text; a tap, taken from one second after it opens, closes it. The first
// opens at the start, the second when the first enemy spawns, the third and fourth 2.5 s after
// the one before closes. After the fourth the saved "TutorialStep" becomes 1 for good. The state
// it works on is the controller's `tutorial`.

#include "engine/Routine.h"

namespace vantor {

class GameController;
class enemyController;

class TutorialPrompts {
public:
    explicit TutorialPrompts(GameController& game) : game_(game) {}
    TutorialPrompts(const TutorialPrompts&) = delete;
    TutorialPrompts& operator=(const TutorialPrompts&) = delete;

    // At the start of a game: opens the first prompt while "TutorialStep" is 0.
    void startIfDue();
    void PauseForTutorial();
    // A tap while a prompt waits for one.
    void ProgressTutorial();
    // A new enemy (its controller, or none): the first opens the second prompt, and an open
    // prompt holds the newcomer too.
    void enemySpawned(enemyController* controller);
    // The game has ended: an open prompt goes.
    void closeForGameEnd();

private:
    void UnpauseTutorial();
    engine::Routine WaitThenTutorial();
    engine::Routine WaitThenAllowTouch(int opening);

    GameController& game_;
};

}  // namespace vantor
