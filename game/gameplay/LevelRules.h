#pragma once
// Pure rules of the level flow and the game end, kept apart from the controller so that each
// can be checked on its own.

namespace vantor::levelRules {

// Palette entry of a level: level L colours blocks with entry (L + 6) mod 10, and its
// untouched colour is the entry of level L - 1.
int paletteIndex(int level);
// From level 10 on every block must be coloured twice.
int colouringTarget(int level);
bool colouringTargetReached(int numTouched, int level);
// Base seconds between enemies: 3 / (1 + exp(0.5 level - 5)).
float enemySpawnRate(int level);
// Enemy spawn attempts allowed per level.
int maxSpawnAttempts(int level);
// Gold earned at the end of a game: a tenth of the score, doubled with "Midas Touch".
int endOfGameGold(int score, bool midasTouch);

}  // namespace vantor::levelRules
