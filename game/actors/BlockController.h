#pragma once
// One block of the playfield: takes its touched colour when the character lands on it and
// reports the landing to the game controller; from level 10 on a block can be coloured a second
// time, in a lighter shade, after the character has left it. The game controller sets the two
// colours per level, flashes the blocks at a level change and resets them.

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace vantor {

class GameController;

class BlockController : public engine::Component {
public:
    static constexpr int kSecondColouringLevel = 10;

    // --- set by the scene ---
    int blockNum = 1;  // 1 to 15: the block's slot in the controller's `blocks` is blockNum - 1
    engine::Ref<engine::Object> gameController;
    engine::Color levelColor{};      // untouched colour
    engine::Color nextLevelColor{};  // touched colour

    // --- state the game controller reads ---
    bool touchedOnce = false;    // coloured during this level
    bool canTouchTwice = false;  // the character has left it after colouring it
    bool colorChanging = false;  // the level-up rainbow runs over it

    // The untouched colour; what is shown does not change.
    void SetStartingColor(engine::Color color);
    // The old touched colour becomes the untouched one and `color` the touched one; what is
    // shown does not change.
    void ChangeColorForLevel(engine::Color color);
    // Shows `color`; the flags stay.
    void SetBlockColor(engine::Color color);
    // Ends the rainbow: shows the untouched colour.
    void EndRainbow();
    // Shows the untouched colour and makes the block untouched.
    void resetToLevelColor();
    // Makes the block untouched; what is shown does not change.
    void resetTouched();
    void resetTouchedForRainbow() { colorChanging = true; }

    // The colour shown now.
    engine::Color displayedColor() const;
    const engine::MaterialRef& material() const { return currentMaterial; }

    // The colour of a second colouring when doubleTouch: each channel 70% of the way to white,
    // the opacity below 0.9 raised by 0.1; otherwise the colour itself.
    static engine::Color MakeColor(engine::Color color, bool doubleTouch);

protected:
    void onCreate() override;
    void onStart() override;
    void onTriggerBegin(engine::Object& other) override;
    void onTriggerEnd(engine::Object& other) override;


private:
    void show(engine::Color color);

    engine::Ref<GameController> gc;
    engine::Ref<engine::MeshRenderer> currentRenderer;
    // The block's own copy, so that colouring one block never colours another.
    engine::MaterialRef currentMaterial;
};

}  // namespace vantor
