/*
 * Gives collision code a sphere in world space, rebuilt from the transform on each call, so a
 * moved or rescaled object needs no update here.
 */
#include "engine/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"

namespace engine {

float SphereCollider::worldRadius() const {
    Vec3 s = transform().lossyScale();
    // The largest axis sets the size, sign ignored: radius 0.5 at scale (1, -3, 2) gives 1.5.
    float largest = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return std::fabs(radius) * largest;
}

ColliderShape SphereCollider::worldShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = worldCenter();
    shape.radius = worldRadius();
    return shape;
}

Aabb SphereCollider::bounds() const {
    return worldShape().bounds();
}

bool SphereCollider::overlaps(const Collider& other) const {
    return shapesOverlap(worldShape(), other.worldShape());
}

}  // namespace engine
