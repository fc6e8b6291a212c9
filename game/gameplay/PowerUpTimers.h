#pragma once
// The four timed effects of the pickups: whether each runs, when it ends, and the blink gates
// of their labels.

namespace vantor {

struct PowerUpTimers {
    bool multiplierActive = false;
    float multiplierEndTime = 0;
    bool rapidActive = false;
    float rapidEndTime = 0;
    bool freezeActive = false;
    float freezeEndTime = 0;
    bool invActive = false;
    float invEndTime = 0;

    // Blink gates of the effect labels: a label flips only while its gate is open.
    bool toggleDoublePointsText = true;
    bool toggleInvincibleText = true;
    bool toggleFreezeText = true;
    bool toggleRapidFireText = true;
};

}  // namespace vantor
