#pragma once
// Where the game stands: level, score, gold, lives, the colouring of this level and the
// state flags of the frame loop. The controller writes it; the blocks, the character, the bot
// and the tools read it.

#include <array>

#include "game/data/Playfield.h"
#include "game/shell/GameMode.h"

namespace vantor {

struct GameProgress {
    static constexpr int NUM_BLOCKS = playfield::blockCount;

    int level = 1;
    int score = 0;
    int gold = 0;  // gold shown during play; at the end, the gold earned
    int lives = 0;
    int multiplier = 1;  // factor on all scoring

    // Block number under the character, written every frame by the character; 0 over no block.
    int playerBlock = 1;
    std::array<bool, NUM_BLOCKS> touched{};   // coloured once this level
    std::array<bool, NUM_BLOCKS> touched2{};  // coloured a second time (levels 10 and up)
    int numTouched = 0;                       // touches counted towards this level's target
    bool allTouched = false;                  // the colouring target of the level is reached
    bool allEliminated = false;               // no enemy is in play

    bool gameEnded = false;
    bool lifeMethodRunning = false;                    // the ready/go sequence is running
    GameMode currentGameMode = GameMode::defaultMode;  // the mode read at the start
};

}  // namespace vantor
