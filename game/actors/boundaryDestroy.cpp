#include "game/actors/boundaryDestroy.h"

#include "engine/Transform.h"

namespace vantor {

namespace {

bool outsideSquare(engine::Vec3 p, float half) {
    return p.z < -half || p.x > half || p.x < -half || p.z > half;
}

}  // namespace

void boundaryDestroy::onTriggerEnd(engine::Object& other) {
    const std::string& tag = other.tag();
    if (tag == "powerUp") return;
    if (tag == "Enemy" || tag == "Player") {
        if (outsideSquare(other.transform().position(), kHalfSize)) other.destroy();
        return;
    }
    if (tag == "bullet") other.destroy();
}

}  // namespace vantor
