#pragma once
// Column-major 4x4 matrices for the GL side of the renderer.

#include "engine/Math.h"

namespace sdlfront {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 identity() { return {}; }
    static Mat4 translation(engine::Vec3 t);
    static Mat4 scaling(engine::Vec3 s);
    static Mat4 rotation(engine::Quat q);
    // Places a model: translation * rotation * scale.
    static Mat4 pose(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane,
                             float farPlane);
    // The world-to-GL-eye matrix of a camera at `position` looking along rotation's +z.
    // The world is left-handed (z away from the viewer); GL's eye space looks down -z, so the
    // z axis is flipped after the inverse camera pose.
    static Mat4 view(engine::Vec3 position, engine::Quat rotation);

    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    engine::Vec3 transformPoint(engine::Vec3 p) const;
    // x, y, z and w of the product with (p, 1).
    void transform4(engine::Vec3 p, float out[4]) const;
};

}  // namespace sdlfront
