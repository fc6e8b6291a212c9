#pragma once

#include "engine/Collider.h"

namespace engine {

// A sphere trigger; radius is scaled by the largest axis of the object's lossy scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    float worldRadius() const;
    ColliderShape worldShape() const override;
    Aabb bounds() const override;
    bool overlaps(const Collider& other) const override;
};

}  // namespace engine
