#include "engine/Camera.h"

#include <cmath>

#include "engine/Transform.h"

namespace engine {

bool Camera::viewportPoint(Vec3 world, float aspect, Vec2& out) const {
    if (aspect <= 0) return false;
    // Into the eye's frame: x right, y up, z along its forward.
    Vec3 p = transform().rotation().inverse() * (world - transform().position());
    float x = 0, y = 0;
    if (orthographic) {
        x = p.x / (orthographicSize * aspect);
        y = p.y / orthographicSize;
    } else {
        if (p.z <= 1e-6f) return false;
        float f = 1.0f / std::tan(fieldOfView * kDegToRad * 0.5f);
        x = f / aspect * p.x / p.z;
        y = f * p.y / p.z;
    }
    out = {x * 0.5f + 0.5f, y * 0.5f + 0.5f};
    return true;
}

}  // namespace engine
