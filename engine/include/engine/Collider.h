#pragma once
// Trigger volumes. Every collider is a trigger: there is no contact solver. Two colliders
// overlap-test when at least one of their objects has a RigidBody; both objects must be active.
// Boxes are axis-aligned in world space (the object's rotation turns only their centre offset).
// Overlap is strict: volumes that only touch (zero penetration) do not overlap.

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Aabb {
    Vec3 min, max;
};

// A collider's volume in world space at one moment.
struct ColliderShape {
    enum class Kind { Box, Sphere };
    Kind kind = Kind::Box;
    Vec3 center{};
    Vec3 halfExtents{};  // boxes
    float radius = 0;    // spheres
    Aabb bounds() const {
        Vec3 half = kind == Kind::Box ? halfExtents : Vec3{radius, radius, radius};
        return {center - half, center + half};
    }
};

// Whether the two volumes' interiors intersect (box-box, sphere-sphere, box-sphere).
bool shapesOverlap(const ColliderShape& a, const ColliderShape& b);

class Collider : public Component {
public:
    Vec3 center{};  // offset in the object's local space

    // The volume in world space, from the object's current pose.
    virtual ColliderShape worldShape() const = 0;
    // World-space bounds used by the broad phase.
    virtual Aabb bounds() const = 0;
    // Exact overlap test against another collider.
    virtual bool overlaps(const Collider& other) const = 0;
    Vec3 worldCenter() const;

private:
    // The physics keeps a list of the colliders it tests: active and enabled ones.
    void onEnable() final;
    void onDisable() final;
};

}  // namespace engine
