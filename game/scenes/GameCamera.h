#pragma once
// The game scene's camera: it looks down on the playfield from in front of the front row, so
// that screen right is +x and screen up is +z. Each screen quarter then lies in the direction
// of the hop it triggers (top right: +x, +z; bottom left: -x, -z; and so on).
//
// The framing follows the window. On a portrait screen the triangle's front row spans a fixed
// share of the width and its middle sits above the screen's middle, out of the way of the
// thumbs on the lower quarters; on a wide screen the height limits it, and it sits in the
// middle. The camera keeps its distance and pitch and only narrows its field of view, so the
// blocks look the same solid shape at every size.

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/World.h"
#include "game/data/Playfield.h"

namespace vantor::gameCamera {

inline constexpr float pitch = 50;        // degrees below the horizon: the cubes' fronts show
inline constexpr float distance = 42.0f;  // from the playfield's middle
inline constexpr float farPlane = 140;
// The front row's width on screen: this share of a portrait screen's width, and at most this
// share of the height (what limits a wide screen).
inline constexpr float widthShare = 0.68f;
inline constexpr float heightShare = 0.8f;
// Where the playfield's middle lands, as a share of the screen height from the bottom.
inline constexpr float portraitMiddle = 0.59f;
inline constexpr float wideMiddle = 0.52f;
// The point the framing places: the middle of the blocks' top.
inline constexpr engine::Vec3 middle{0, playfield::blockTop, playfield::middleZ};

struct Pose {
    engine::Vec3 position;
    engine::Quat rotation;
    float fieldOfView = 30;  // vertical, degrees
};

// The pose for a window of this size in pixels (a portrait 540 x 960 one when either is 0).
Pose poseFor(int screenWidth, int screenHeight);

// Keeps its object's transform and camera at the pose for the current window.
class Framing : public engine::Component {
protected:
    void onStart() override { apply(); }
    void onFrame() override { apply(); }

private:
    void apply();
};

// A camera object at the framing's pose, clearing to `background`.
void build(engine::World& world, const std::string& name, engine::Color background);

}  // namespace vantor::gameCamera
