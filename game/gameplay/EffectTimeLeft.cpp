/*
 * Each frame rewrites the label as whole seconds rounded up, so 0.2 seconds left still reads 1s,
 * not 0s.
 */
#include "game/gameplay/EffectTimeLeft.h"

#include <cmath>
#include <string>

#include "engine/Object.h"
#include "engine/Text.h"

namespace vantor {

void EffectTimeLeft::onFrame() {
    engine::Text* text = object().get<engine::Text>();
    GameController* gc = controller.get();
    if (!text || !gc) return;
    text->text = std::to_string(int(std::ceil(gc->effects.secondsLeft(effect)))) + "s";
}

}  // namespace vantor
