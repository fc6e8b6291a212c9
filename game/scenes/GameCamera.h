#pragma once
// The game scene's camera pose: it looks down on the playfield from behind the front row, so
// that screen right is +x and screen up is +z. Each screen quarter then lies in the direction
// of the hop it triggers (top right: +x, +z; bottom left: -x, -z; and so on).

#include "engine/Math.h"

namespace vantor::gameCamera {

inline constexpr float fieldOfView = 45;  // vertical, degrees
inline constexpr float pitch = 55;        // degrees below the horizon
inline constexpr float distance = 24.0f;  // from the playfield's centre
// The point the camera looks at: the middle of the blocks' extent, on their top surface.
inline constexpr engine::Vec3 target{0, 0.5f, 1};

engine::Quat rotation();
engine::Vec3 position();

}  // namespace vantor::gameCamera
