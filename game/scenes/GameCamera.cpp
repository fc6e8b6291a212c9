#include "game/scenes/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Object.h"

namespace vantor::gameCamera {

Pose poseFor(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) screenWidth = 540, screenHeight = 960;
    float width = static_cast<float>(screenWidth), height = static_cast<float>(screenHeight);
    Pose pose;
    pose.rotation = engine::Quat::euler(pitch, 0, 0);
    engine::Vec3 forward = pose.rotation.forward();
    engine::Vec3 up = pose.rotation * engine::Vec3{0, 1, 0};

    // The front row's bottom corners are the widest points: their depth in front of the camera
    // and the wanted width in pixels give the focal length, and that the field of view.
    engine::Vec3 corner{playfield::maxX, playfield::blockCentreY - playfield::blockSide / 2,
                        playfield::minZ};
    float depth = distance + engine::Vec3::dot(corner - middle, forward);
    float wanted = std::min(widthShare * width, heightShare * height);
    float focal = wanted * depth / (playfield::maxX - playfield::minX);  // pixels
    pose.fieldOfView = 2 * std::atan(height / 2 / focal) * engine::kRadToDeg;

    // Sliding the camera along its own up axis moves the picture without changing its size:
    // down by this much puts the middle at the wanted height.
    float share = width < height ? portraitMiddle : wideMiddle;
    float slide = (share - 0.5f) * height * distance / focal;
    pose.position = middle - forward * distance - up * slide;
    return pose;
}

void Framing::apply() {
    const engine::Input& input = world().input();
    Pose pose = poseFor(input.screenWidth(), input.screenHeight());
    transform().setPosition(pose.position);
    transform().setRotation(pose.rotation);
    if (auto* camera = object().get<engine::Camera>()) camera->fieldOfView = pose.fieldOfView;
}

void build(engine::World& world, const std::string& name, engine::Color background) {
    engine::Object& eye = world.create(name);
    Pose pose = poseFor(0, 0);
    eye.transform().setPosition(pose.position);
    eye.transform().setRotation(pose.rotation);
    auto& camera = eye.add<engine::Camera>();
    camera.fieldOfView = pose.fieldOfView;
    camera.farPlane = farPlane;
    camera.background = background;
    eye.add<Framing>();
}

}  // namespace vantor::gameCamera
