#pragma once

#include "engine/Collider.h"

namespace engine {

// An axis-aligned box trigger; size is scaled by the object's lossy scale.
class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};

    ColliderShape worldShape() const override;
    Aabb bounds() const override;
    bool overlaps(const Collider& other) const override;
};

}  // namespace engine
