#pragma once
// The four timed effects of the pickups: whether each runs, when it ends, and the blink gates
// of their labels, with the rules for how long an effect lasts and how fast its label blinks.

#include <optional>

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

    // Seconds between shots while rapid fire lasts.
    static constexpr float rapidFireRate = 0.15f;
    // A label blinks once its effect has less than this left.
    static constexpr float blinkWindow = 3;

    // How long an effect of this upgrade level lasts: 5, 6, 7, 8 and 10 seconds for levels 1
    // to 5. Any other level has no duration, and an activation then keeps the end time it had.
    static std::optional<float> duration(int level) {
        switch (level) {
            case 1:
                return 5.0f;
            case 2:
                return 6.0f;
            case 3:
                return 7.0f;
            case 4:
                return 8.0f;
            case 5:
                return 10.0f;
            default:
                return std::nullopt;
        }
    }
    // How long a label's gate stays closed after a flip with `secondsLeft` to go: a tenth of
    // that, and 0.1 s in the last second, so the blinking quickens towards the end.
    static float blinkWait(float secondsLeft) { return secondsLeft > 1 ? secondsLeft / 10 : 0.1f; }
};

}  // namespace vantor
