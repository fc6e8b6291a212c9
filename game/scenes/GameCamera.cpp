#include "game/scenes/GameCamera.h"

namespace vantor::gameCamera {

engine::Quat rotation() {
    return engine::Quat::euler(pitch, 0, 0);
}

engine::Vec3 position() {
    return target - rotation().forward() * distance;
}

}  // namespace vantor::gameCamera
