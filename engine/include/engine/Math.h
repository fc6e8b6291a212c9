/*
 * Inline float arithmetic on values that are copied, so no call shares or keeps state. Rotations
 * are built by axisAngle, which takes degrees and halves the angle in radians; euler and yaw go
 * through it. Quaternion products chain rotations, and a quaternion times a vector turns that
 * vector, which is how forward and then yawDegrees read a heading back. The rotation formulas
 * expect unit quaternions, so long chains of products need normalized() now and then to shed
 * rounding drift.
 */
#pragma once
// Small value types shared by the whole engine: vectors, rotations and colours.
// World axes: x to the right, y up, z forward (away from the viewer). A heading of
// theta degrees about y faces (sin theta, 0, cos theta).

#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
    friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr Vec3& operator+=(Vec3 b) { return *this = *this + b; }
    constexpr Vec3& operator-=(Vec3 b) { return *this = *this - b; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    // Exact comparison per component: results that differ only by rounding are unequal.
    friend constexpr bool operator==(Vec3, Vec3) = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float lengthSquared() const { return x * x + y * y + z * z; }
    // A vector of length 1e-12 or less gives the zero vector instead of a division by almost
    // nothing, so the result is not guaranteed to have length 1.
    Vec3 normalized() const {
        float len = length();
        return len > 1e-12f ? *this / len : Vec3{};
    }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t is not clamped: values outside 0 to 1 continue along the line past a or b.
    static constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

// Unit quaternion. Euler angles are in degrees, applied roll (z), then pitch (x), then yaw (y).
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;

    static Quat identity() { return {}; }
    static Quat axisAngle(Vec3 axis, float degrees) {
        Vec3 n = axis.normalized();
        float h = degrees * kDegToRad * 0.5f;
        float s = std::sin(h);
        return {std::cos(h), n.x * s, n.y * s, n.z * s};
    }
    static Quat euler(float pitchDeg, float yawDeg, float rollDeg) {
        // The rightmost factor acts on a vector first, so roll is written last; reordering the
        // factors changes the pose.
        return axisAngle({0, 1, 0}, yawDeg) * axisAngle({1, 0, 0}, pitchDeg) *
               axisAngle({0, 0, 1}, rollDeg);
    }
    static Quat yaw(float degrees) { return axisAngle({0, 1, 0}, degrees); }

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
                a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
    }
    // Gives q v q⁻¹ with two cross products, for unit q only. A yaw of 90 has w = y = 0.707: {0,
    // 0, 1} gives t = {1.414, 0, 0}, and the sum is {1, 0, 0}.
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * q.w + Vec3::cross(u, t);
    }
    // Compares components, so q and -q differ here though they turn vectors alike; angle() treats
    // them as equal.
    friend bool operator==(Quat, Quat) = default;

    Quat normalized() const {
        float len = std::sqrt(w * w + x * x + y * y + z * z);
        return len > 1e-12f ? Quat{w / len, x / len, y / len, z / len} : Quat{};
    }
    // The conjugate, which undoes the rotation only when the length is 1.
    Quat inverse() const { return {w, -x, -y, -z}; }
    Vec3 forward() const { return *this * Vec3{0, 0, 1}; }
    // Heading about the vertical axis in degrees, in (-180, 180].
    float yawDegrees() const {
        Vec3 f = forward();
        // x comes before z because heading 0 faces +z and grows towards +x.
        return std::atan2(f.x, f.z) * kRadToDeg;
    }
    // Angle in degrees between two rotations.
    static float angle(Quat a, Quat b) {
        // The absolute value makes q and -q count as one rotation, keeping the result within 0 to
        // 180.
        float d = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
        // Rounding can push d just above 1, where acos would return NaN.
        return 2.0f * std::acos(d > 1.0f ? 1.0f : d) * kRadToDeg;
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(Color, Color) = default;
    friend constexpr Color operator*(Color c, Color d) {
        return {c.r * d.r, c.g * d.g, c.b * d.b, c.a * d.a};
    }
    static constexpr Color lerp(Color c, Color d, float t) {
        return {c.r + (d.r - c.r) * t, c.g + (d.g - c.g) * t, c.b + (d.b - c.b) * t,
                c.a + (d.a - c.a) * t};
    }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Black with zero alpha, so a lerp from white darkens as it fades: halfway is {0.5, 0.5, 0.5,
    // 0.5}.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // From 0xRRGGBB.
    static constexpr Color hex(unsigned rgb, float alpha = 1) {
        // 0xFF8000 gives r = 1, g = 128 / 255 = 0.502, b = 0; bits above the lowest 24 are
        // ignored.
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
                alpha};
    }
};

}  // namespace engine
