#pragma once
// The templates of the seven items the controller spawns on the blocks, and of the robot ally
// that the weapon box brings: each with its own mesh, trigger and component. Every item carries
// the tag "powerUp", so the boundary leaves it alone and a level change of the level mode
// clears it.

#include "engine/Template.h"

namespace vantor {
struct GameSceneWiring;
}

namespace vantor::gameScene {

struct ItemTemplates {
    engine::TemplateRef multiplierObj, rapidFire, nukeObj, freezeObj, goldCoinsObj, invObj,
        weaponBox;
};

// The robot's time between hop decisions, seconds.
inline constexpr float robotInputTime = 0.9f;
// The robot's body: one step of its 50 push gives 2 units a second along the diagonal, so a
// hop covers its unit of x in about 0.7 s, well inside the pause between decisions.
inline constexpr float robotMass = 0.5f;

engine::TemplateRef robotTemplate();
engine::TemplateRef nukeBlastTemplate();
ItemTemplates itemTemplates();
// Sets the seven item templates of the controller's scene wiring.
void giveItemTemplates(GameSceneWiring& scene);

}  // namespace vantor::gameScene
