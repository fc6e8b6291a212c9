#pragma once
// Trigger volumes. Every collider is a trigger: there is no contact solver. Two colliders
// overlap-test when at least one of their objects has a RigidBody; both objects must be active.
// Boxes are axis-aligned in world space (the object's rotation turns only their centre offset).

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Aabb {
    Vec3 min, max;
};

class Collider : public Component {
public:
    Vec3 center{};  // offset in the object's local space

    // World-space bounds used by the broad phase.
    virtual Aabb bounds() const = 0;
    // Exact overlap test against another collider.
    virtual bool overlaps(const Collider& other) const = 0;
    Vec3 worldCenter() const;
};

}  // namespace engine
