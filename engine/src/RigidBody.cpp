#include "engine/RigidBody.h"

#include "engine/Physics.h"
#include "engine/World.h"

namespace engine {

namespace {

// A zero or negative mass would divide by zero; treat it as a very light body.
constexpr float kMinimumMass = 1e-7f;

}  // namespace

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    float m = mass > kMinimumMass ? mass : kMinimumMass;
    switch (mode) {
        case ForceMode::Force:
            pendingAcceleration_ += force / m;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void RigidBody::onEnable() {
    world().physics().addBody(*this);
}

void RigidBody::onDisable() {
    world().physics().removeBody(*this);
}

}  // namespace engine
