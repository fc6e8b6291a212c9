#include "game/scenes/GameCamera.h"

#include "engine/Camera.h"

namespace vantor::gameCamera {

engine::Quat rotation() {
    return engine::Quat::euler(pitch, 0, 0);
}

engine::Vec3 position() {
    return target - rotation().forward() * distance;
}

void build(engine::World& world, const std::string& name, engine::Color background) {
    engine::Object& eye = world.create(name);
    eye.transform().setPosition(position());
    eye.transform().setRotation(rotation());
    auto& camera = eye.add<engine::Camera>();
    camera.fieldOfView = fieldOfView;
    camera.farPlane = 120;
    camera.background = background;
}

}  // namespace vantor::gameCamera
