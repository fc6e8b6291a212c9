#pragma once
// A rigid body moved by the world's physics each fixed step (semi-implicit Euler):
//   v += (pending force / mass + gravity) * dt;  v *= 1 / (1 + drag * dt);  p += v * dt
//   w *= 1 / (1 + angularDrag * dt);  rotation turns by w * dt (radians per second about w)
// A kinematic body is not moved by the physics at all (code sets its pose), and forces added
// to it are ignored.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ForceMode {
    Force,           // continuous: spread over the next step, dv = F dt / m
    Acceleration,    // continuous, mass ignored: dv = F dt
    Impulse,         // at once: dv = F / m
    VelocityChange,  // at once: dv = F
};

class RigidBody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    Vec3 velocity{};
    Vec3 angularVelocity{};  // radians per second

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    Vec3 pendingAcceleration() const { return pendingAcceleration_; }

    // Called by the physics after integrating.
    void clearPending() { pendingAcceleration_ = {}; }

private:
    // The physics keeps a list of the bodies it moves: active and enabled ones.
    void onEnable() final;
    void onDisable() final;

    Vec3 pendingAcceleration_{};
};

}  // namespace engine
