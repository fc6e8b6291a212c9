#pragma once
// The game scene's camera pose: it looks down on the playfield from behind the front row, so
// that screen right is +x and screen up is +z. Each screen quarter then lies in the direction
// of the hop it triggers (top right: +x, +z; bottom left: -x, -z; and so on).

#include <string>

#include "engine/Math.h"
#include "engine/World.h"
#include "game/data/Playfield.h"

namespace vantor::gameCamera {

//
// On a portrait screen the nine-unit-wide triangle is what limits the framing: the distance
// puts the front row's outer corners 5% of the width in from the screen's sides (at 540 x 960).
// The narrow field of view keeps the back row nearly as large as the front. The target lies
// one unit behind the blocks' middle, which lowers the triangle on screen: its top row clears
// the labels at the top even when an enemy hops there, and the band below it stays free for
// the power-up labels.
inline constexpr float fieldOfView = 35;  // vertical, degrees
inline constexpr float pitch = 60;        // degrees below the horizon
inline constexpr float distance = 29.0f;  // from the target
// The point the camera looks at, on the blocks' top surface.
inline constexpr engine::Vec3 target{0, playfield::blockTop, playfield::middleZ + 1};

engine::Quat rotation();
engine::Vec3 position();

// A camera object at this pose, clearing to `background`.
void build(engine::World& world, const std::string& name, engine::Color background);

}  // namespace vantor::gameCamera
