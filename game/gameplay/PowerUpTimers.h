#pragma once
// The timed effects of the pickups: one row per effect (its name in the event feed, the
// upgrade level that sets its duration) and, per effect, whether it runs, when it ends and the
// blink gate of its label, with the rules for how long an effect lasts and how fast its label
// blinks.

#include <array>
#include <cstddef>
#include <optional>

#include "game/data/PrefKeys.h"

namespace vantor {

// The timed effects, by the label each shows.
enum class TimedEffect { Multiplier = 0, Invincible = 1, Freeze = 2, RapidFire = 3 };

struct TimedEffectKind {
    TimedEffect effect;
    const char* eventName;  // its "kind" in the event feed
    const char* levelKey;   // the upgrade level that sets its duration
};

inline constexpr std::array<TimedEffectKind, 4> timedEffectKinds{{
    {TimedEffect::Multiplier, "double_points", keys::dpLv},
    {TimedEffect::Invincible, "invincibility", keys::invLv},
    {TimedEffect::Freeze, "freeze", keys::freezeLv},
    {TimedEffect::RapidFire, "rapid_fire", keys::rfLv},
}};

constexpr bool timedEffectsInOrder() {
    for (std::size_t i = 0; i < timedEffectKinds.size(); ++i)
        if (static_cast<std::size_t>(timedEffectKinds[i].effect) != i) return false;
    return true;
}
static_assert(timedEffectsInOrder(), "a timed effect's row is out of its enum order");

struct PowerUpTimers {
    struct Effect {
        bool active = false;
        float endTime = 0;
        bool gate = true;  // the label's blink gate: it flips only while open
    };
    std::array<Effect, timedEffectKinds.size()> effects{};

    Effect& operator[](TimedEffect e) { return effects[static_cast<std::size_t>(e)]; }
    const Effect& operator[](TimedEffect e) const { return effects[static_cast<std::size_t>(e)]; }
    static const TimedEffectKind& kindOf(TimedEffect e) {
        return timedEffectKinds[static_cast<std::size_t>(e)];
    }

    // Seconds between shots while rapid fire lasts.
    static constexpr float rapidFireRate = 0.15f;
    // A label blinks once its effect has less than this left.
    static constexpr float blinkWindow = 3;

    // How long an effect of this upgrade level lasts: 5, 6, 7, 8 and 10 seconds for levels 1
    // to 5. Any other level has no duration, and an activation then keeps the end time it had.
    static std::optional<float> duration(int level) {
        static constexpr std::array<float, 5> seconds{5, 6, 7, 8, 10};
        if (level < 1 || level > static_cast<int>(seconds.size())) return std::nullopt;
        return seconds[static_cast<std::size_t>(level - 1)];
    }
    // How long a label's gate stays closed after a flip with `secondsLeft` to go: a tenth of
    // that, and 0.1 s in the last second, so the blinking quickens towards the end.
    static float blinkWait(float secondsLeft) { return secondsLeft > 1 ? secondsLeft / 10 : 0.1f; }
};

}  // namespace vantor
