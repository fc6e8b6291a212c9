/*
 * Decides whether two box or sphere shapes overlap and keeps a collider registered with the
 * world's physics between onEnable and onDisable. The comparisons are strict, so shapes that
 * merely touch do not overlap.
 */
#include "engine/Collider.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace engine {

namespace {

// No rotation enters here, so boxes count as axis-aligned; they overlap only if the centre
// distance is below the summed half extents on all three axes.
bool boxesOverlap(const ColliderShape& a, const ColliderShape& b) {
    Vec3 d = a.center - b.center;
    Vec3 reach = a.halfExtents + b.halfExtents;
    return std::fabs(d.x) < reach.x && std::fabs(d.y) < reach.y && std::fabs(d.z) < reach.z;
}

bool spheresOverlap(const ColliderShape& a, const ColliderShape& b) {
    float reach = a.radius + b.radius;
    return (a.center - b.center).lengthSquared() < reach * reach;
}

bool boxSphereOverlap(const ColliderShape& box, const ColliderShape& sphere) {
    Vec3 lo = box.center - box.halfExtents;
    Vec3 hi = box.center + box.halfExtents;
    Vec3 s = sphere.center;
    // Clamping gives the box point nearest to the sphere's centre, or the centre itself when it
    // lies inside. For a box spanning -1..1 and a centre at x = 1.5, the squared distance is 0.25.
    Vec3 nearest{std::clamp(s.x, lo.x, hi.x), std::clamp(s.y, lo.y, hi.y),
                 std::clamp(s.z, lo.z, hi.z)};
    return (nearest - s).lengthSquared() < sphere.radius * sphere.radius;
}

}  // namespace

bool shapesOverlap(const ColliderShape& a, const ColliderShape& b) {
    using Kind = ColliderShape::Kind;
    if (a.kind == Kind::Box && b.kind == Kind::Box) return boxesOverlap(a, b);
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) return spheresOverlap(a, b);
    return a.kind == Kind::Box ? boxSphereOverlap(a, b) : boxSphereOverlap(b, a);
}

Vec3 Collider::worldCenter() const {
    // Most colliders sit at their object's origin: skip the rotation and scale then.
    return center == Vec3{} ? transform().position() : transform().transformPoint(center);
}

void Collider::onEnable() {
    world().physics().addCollider(*this);
}

void Collider::onDisable() {
    world().physics().removeCollider(*this);
}

}  // namespace engine
