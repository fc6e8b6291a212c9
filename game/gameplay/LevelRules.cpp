#include "game/gameplay/LevelRules.h"

#include <cmath>

namespace vantor::levelRules {

int paletteIndex(int level) {
    int p = (level + 6) % 10;
    return p < 0 ? p + 10 : p;
}

int colouringTarget(int level) {
    return level <= 9 ? 15 : 30;
}

bool colouringTargetReached(int numTouched, int level) {
    return numTouched == 30 || (numTouched == 15 && level <= 9);
}

// Written as 3 / (1 + e) rather than 3 - 3e / (e + 1): the same value, but it stays 0 instead
// of turning into NaN once e overflows on very high levels.
float enemySpawnRate(int level) {
    float e = std::exp(0.5f * static_cast<float>(level) - 5.0f);
    return 3.0f / (1.0f + e);
}

int maxSpawnAttempts(int level) {
    return 3 * level + 2;
}

int endOfGameGold(int score, bool midasTouch) {
    return (score / 10) * (midasTouch ? 2 : 1);
}

}  // namespace vantor::levelRules
