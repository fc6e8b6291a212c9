#pragma once
// Routes pointer presses to the UI before the game sees them as touches. A press that begins
// on an interactable button of an active canvas belongs to the UI: it presses the button and
// is not passed on as a touch (so tapping pause cannot also steer the game). While a modal
// panel is open every press belongs to the UI, and only the panel's own buttons and fields
// can take it (the stacking is UiLayers').

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class World;
class Button;
class InputField;

class UiEvents {
public:
    // True when the press at `pixel` (origin bottom left) was taken by the UI.
    bool pointerDown(World& world, int pointerId, Vec2 pixel);
    // True when that pointer's press belonged to the UI (the button clicks if still under it).
    bool pointerUp(World& world, int pointerId, Vec2 pixel);
    // The topmost active, interactable button under the pixel, or nullptr.
    static Button* buttonAt(World& world, Vec2 pixel);
    static InputField* inputFieldAt(World& world, Vec2 pixel);

private:
    int pointer_ = -1;
    Ref<Button> pressed_;
};

}  // namespace engine
