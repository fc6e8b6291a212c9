/*
 * Builds the matrices that take points from model space to clip space, and multiplies and applies
 * them. Each builder starts from the identity a new Mat4 holds and writes just the entries it
 * needs. Vectors are columns, so the rightmost factor of a product acts first: pose() scales, then
 * rotates, then moves.
 */
#include "Mat4.h"

#include <cmath>

namespace sdlfront {

using engine::Quat;
using engine::Vec3;

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 Mat4::rotation(Quat q) {
    Vec3 x = q * Vec3{1, 0, 0};
    Vec3 y = q * Vec3{0, 1, 0};
    Vec3 z = q * Vec3{0, 0, 1};
    Mat4 r;
    r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
    r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
    r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
    return r;
}

Mat4 Mat4::pose(Vec3 position, Quat rotation, Vec3 scale) {
    return translation(position) * Mat4::rotation(rotation) * scaling(scale);
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    float f = 1.0f / std::tan(fovYDegrees * engine::kDegToRad * 0.5f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // Depth runs from -1 at the near plane to 1 at the far one after the divide by w. With planes
    // 1 and 3 these entries are -2 and -3: eye z -1 gives -1 / 1, and z -3 gives 3 / 3.
    r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    r.at(3, 2) = -1;
    // Clears the identity's 1, so that w is exactly -z, the distance in front of the eye.
    r.at(3, 3) = 0;
    return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearPlane,
                        float farPlane) {
    Mat4 r;
    r.at(0, 0) = 2 / (right - left);
    r.at(1, 1) = 2 / (top - bottom);
    r.at(2, 2) = -2 / (farPlane - nearPlane);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
}

// For an unrotated camera at z = -5, the world origin moves to z = 5 and is flipped to -5, in
// front of the eye.
Mat4 Mat4::view(Vec3 position, Quat rotation) {
    return scaling({1, 1, -1}) * Mat4::rotation(rotation.inverse()) * translation(-position);
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, col);
            r.at(row, col) = sum;
        }
    return r;
}

void Mat4::transform4(Vec3 p, float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
}

// Drops w without dividing by it, so a point through a perspective matrix needs transform4()
// instead.
Vec3 Mat4::transformPoint(Vec3 p) const {
    float v[4];
    transform4(p, v);
    return {v[0], v[1], v[2]};
}

}  // namespace sdlfront
