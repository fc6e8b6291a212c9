/*
 * Builds a world-space box from the size and the transform's scale; bounds and overlap tests both
 * derive from it afresh on each call.
 */
#include "engine/BoxCollider.h"

#include <cmath>

#include "engine/Transform.h"

namespace engine {

ColliderShape BoxCollider::worldShape() const {
    Vec3 scale = transform().lossyScale();
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = worldCenter();
    // Half extents stay positive under a mirroring scale: size 2 at scale -3 gives 3.
    shape.halfExtents = {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                         std::fabs(size.z * scale.z) * 0.5f};
    return shape;
}

Aabb BoxCollider::bounds() const {
    return worldShape().bounds();
}

bool BoxCollider::overlaps(const Collider& other) const {
    return shapesOverlap(worldShape(), other.worldShape());
}

}  // namespace engine
