#pragma once
// Deaths and the end of the game: a lost life freezes the field and runs the ready/go sequence
// before play resumes from the start; a removed enemy may set off the abilities that give back
// a heart or clear the field; the last life ends the game, which stores the high score, the
// highest level and the gold earned, submits the score and offers a new game. The state it
// works on is the controller's `progress`, `roster` and `labels`.

#include "engine/Object.h"
#include "engine/Routine.h"
#include "game/gameplay/GameEventFeed.h"

namespace vantor {

class GameController;

class Lives {
public:
    explicit Lives(GameController& game) : game_(game) {}
    Lives(const Lives&) = delete;
    Lives& operator=(const Lives&) = delete;

    // The hearts: the first n lit.
    void SetLivesActive(int n);
    void killPlayer();
    void killEnemy(engine::Object& enemy, bool ignoreAbility, EnemyDeath cause);
    void gameOver();
    // The ready/go sequence: the field frozen for three seconds, then play from the start.
    engine::Routine lifeLost();

private:
    engine::Routine endGame();

    GameController& game_;
};

}  // namespace vantor
