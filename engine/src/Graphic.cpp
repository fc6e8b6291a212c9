/*
 * Fades tint_ linearly between two colours: crossFadeColor stores the ends and duration, and
 * repeated advanceFade calls move it along.
 */
#include "engine/Graphic.h"

#include <algorithm>

namespace engine {

void Graphic::crossFadeColor(Color target, float seconds, bool ignoreTimeScale) {
    // Written as a negation so NaN also jumps straight to the target; fadeLength_ therefore stays
    // positive for the division in advanceFade.
    if (!(seconds > 0)) {
        tint_ = target;
        fadeLeft_ = 0;
        return;
    }
    fadeFrom_ = tint_;
    fadeTo_ = target;
    fadeLength_ = seconds;
    fadeLeft_ = seconds;
    fadeRealTime_ = ignoreTimeScale;
}

void Graphic::crossFadeAlpha(float alpha, float seconds, bool ignoreTimeScale) {
    // A new fade replaces a running one; the colour channels stay where they are now.
    Color target = tint_;
    target.a = alpha;
    crossFadeColor(target, seconds, ignoreTimeScale);
}

void Graphic::advanceFade(float realDelta, float gameDelta) {
    if (!fading()) return;
    float delta = fadeRealTime_ ? realDelta : gameDelta;
    fadeLeft_ -= std::max(delta, 0.0f);
    if (fadeLeft_ <= 0) {
        fadeLeft_ = 0;
        tint_ = fadeTo_;
        return;
    }
    // With 0.5 s left of 2 s, the fraction is 1 - 0.25 = 0.75.
    tint_ = Color::lerp(fadeFrom_, fadeTo_, 1 - fadeLeft_ / fadeLength_);
}

}  // namespace engine
