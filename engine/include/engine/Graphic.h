#pragma once
// Something the UI draws with a colour: the base of Text and Image. Colour fades run in real
// time (unaffected by the time scale) unless asked otherwise; the world advances them each frame.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};

    // Fades the display tint to `target` over `seconds` (0: at once).
    void crossFadeColor(Color target, float seconds, bool ignoreTimeScale = true);
    // Fades only the tint's alpha.
    void crossFadeAlpha(float alpha, float seconds, bool ignoreTimeScale = true);
    Color tint() const { return tint_; }
    // What is drawn: colour times tint.
    Color displayedColor() const { return color * tint_; }
    bool fading() const { return fadeLeft_ > 0; }

    // Advances the fade (called by the world's UI phase).
    void advanceFade(float realDelta, float gameDelta);

private:
    Color tint_{1, 1, 1, 1};
    Color fadeFrom_{1, 1, 1, 1};
    Color fadeTo_{1, 1, 1, 1};
    float fadeLength_ = 0;
    float fadeLeft_ = 0;
    bool fadeRealTime_ = true;
};

}  // namespace engine
