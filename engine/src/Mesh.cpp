#include "engine/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The normal a viewer outside sees a triangle wind counter-clockwise around. The engine's axes
// are left-handed (x right, y up, z away from the viewer), so it is the mirror of the usual
// right-handed cross product.
Vec3 counterClockwiseNormal(Vec3 a, Vec3 b, Vec3 c) {
    return Vec3::cross(c - a, b - a);
}

// A normal carried through a diagonal scale: the inverse transpose, written with cofactors so a
// zero scale (a flattened copy) still gives a usable direction; a mirroring scale flips it back.
Vec3 scaleNormal(Vec3 n, Vec3 s) {
    Vec3 cofactor{n.x * s.y * s.z, n.y * s.x * s.z, n.z * s.x * s.y};
    float determinant = s.x * s.y * s.z;
    return (determinant < 0 ? -cofactor : cofactor).normalized();
}

class Builder {
public:
    explicit Builder(Mesh& mesh, Color tint) : mesh_(mesh), tint_(tint) {}

    std::uint32_t vertex(Vec3 position, Vec3 normal) {
        mesh_.vertices.push_back({position, normal.normalized(), tint_});
        return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
    }

    // Adds the triangle wound counter-clockwise as seen from the side `outward` points to.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
        Vec3 n = counterClockwiseNormal(position(a), position(b), position(c));
        if (Vec3::dot(n, outward) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    // A flat quad from four corners given in order around its edge (either direction).
    void flatQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal) {
        std::uint32_t a = vertex(p0, normal), b = vertex(p1, normal);
        std::uint32_t c = vertex(p2, normal), d = vertex(p3, normal);
        triangle(a, b, c, normal);
        triangle(a, c, d, normal);
    }

    void flatTriangle(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 normal) {
        triangle(vertex(p0, normal), vertex(p1, normal), vertex(p2, normal), normal);
    }

    Vec3 position(std::uint32_t index) const { return mesh_.vertices[index].position; }

private:
    Mesh& mesh_;
    Color tint_;
};

Vec3 axisVector(int axis, float value) {
    Vec3 v{};
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
    return v;
}

// A point of a cube given per axis.
Vec3 point(int axisA, float a, int axisB, float b, int axisC, float c) {
    return axisVector(axisA, a) + axisVector(axisB, b) + axisVector(axisC, c);
}

const float kSigns[2] = {-1.0f, 1.0f};

// The six faces of a cube of half side `half`, each inset to `inner` on its two other axes.
void cubeFaces(Builder& b, float half, float inner) {
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float s : kSigns) {
            float f = s * half;
            b.flatQuad(point(axis, f, u, -inner, v, -inner), point(axis, f, u, inner, v, -inner),
                       point(axis, f, u, inner, v, inner), point(axis, f, u, -inner, v, inner),
                       axisVector(axis, s));
        }
    }
}

// The twelve chamfer strips between neighbouring faces.
void bevelEdges(Builder& b, float half, float inner) {
    for (int axisA = 0; axisA < 3; ++axisA) {
        int axisB = (axisA + 1) % 3, along = (axisA + 2) % 3;
        for (float sa : kSigns) {
            for (float sb : kSigns) {
                Vec3 normal = axisVector(axisA, sa) + axisVector(axisB, sb);
                b.flatQuad(point(axisA, sa * half, axisB, sb * inner, along, -inner),
                           point(axisA, sa * half, axisB, sb * inner, along, inner),
                           point(axisA, sa * inner, axisB, sb * half, along, inner),
                           point(axisA, sa * inner, axisB, sb * half, along, -inner), normal);
            }
        }
    }
}

// The eight corner triangles where three strips meet.
void bevelCorners(Builder& b, float half, float inner) {
    for (float sx : kSigns) {
        for (float sy : kSigns) {
            for (float sz : kSigns) {
                b.flatTriangle({sx * half, sy * inner, sz * inner},
                               {sx * inner, sy * half, sz * inner},
                               {sx * inner, sy * inner, sz * half}, {sx, sy, sz});
            }
        }
    }
}

Vec3 ringPoint(int index, int segments, float radius, float y) {
    float angle = 2 * kPi * static_cast<float>(index) / static_cast<float>(segments);
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// A flat disc at height y facing up (+1) or down (-1).
void disc(Builder& b, int segments, float y, float facing) {
    Vec3 normal{0, facing, 0};
    std::uint32_t centre = b.vertex({0, y, 0}, normal);
    std::uint32_t first = b.vertex(ringPoint(0, segments, 0.5f, y), normal);
    for (int i = 1; i < segments; ++i) b.vertex(ringPoint(i, segments, 0.5f, y), normal);
    for (int i = 0; i < segments; ++i) {
        std::uint32_t a = first + static_cast<std::uint32_t>(i);
        std::uint32_t c = first + static_cast<std::uint32_t>((i + 1) % segments);
        b.triangle(centre, a, c, normal);
    }
}

}  // namespace

void Mesh::append(const Mesh& other, Vec3 offset, Vec3 scale, Color tint, Quat rotation) {
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.reserve(vertices.size() + other.vertices.size());
    for (const Vertex& v : other.vertices) {
        vertices.push_back({rotation * Vec3::scale(v.position, scale) + offset,
                            rotation * scaleNormal(v.normal, scale), v.color * tint});
    }
    // A mirroring scale turns every triangle inside out; swapping two corners turns it back.
    bool mirrored = scale.x * scale.y * scale.z < 0;
    indices.reserve(indices.size() + other.indices.size());
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        std::uint32_t a = other.indices[i], b = other.indices[i + 1], c = other.indices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {base + a, base + b, base + c});
    }
}

namespace meshes {

Mesh cube(Color tint) {
    Mesh mesh{.name = "cube"};
    Builder b(mesh, tint);
    cubeFaces(b, 0.5f, 0.5f);
    return mesh;
}

Mesh bevelledCube(float bevel, Color tint) {
    // No chamfer is a plain cube; past 0.49 the faces would vanish.
    if (!(bevel > 0)) return cube(tint);
    bevel = std::min(bevel, 0.49f);
    Mesh mesh{.name = "bevelledCube"};
    Builder b(mesh, tint);
    float inner = 0.5f - bevel;
    cubeFaces(b, 0.5f, inner);
    bevelEdges(b, 0.5f, inner);
    bevelCorners(b, 0.5f, inner);
    return mesh;
}

Mesh sphere(int rings, int segments, Color tint) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    Mesh mesh{.name = "sphere"};
    Builder b(mesh, tint);
    std::uint32_t top = b.vertex({0, 0.5f, 0}, {0, 1, 0});
    // Rings 1 .. rings-1 between the poles, `segments` shared vertices each.
    for (int r = 1; r < rings; ++r) {
        float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            Vec3 p = ringPoint(s, segments, 0.5f * std::sin(polar), 0.5f * std::cos(polar));
            b.vertex(p, p);
        }
    }
    std::uint32_t bottom = b.vertex({0, -0.5f, 0}, {0, -1, 0});
    auto at = [&](int ring, int s) {
        return 1 + static_cast<std::uint32_t>((ring - 1) * segments + (s % segments));
    };
    auto outward = [&](std::uint32_t i, std::uint32_t j, std::uint32_t k) {
        return b.position(i) + b.position(j) + b.position(k);
    };
    for (int s = 0; s < segments; ++s) {
        b.triangle(top, at(1, s), at(1, s + 1), outward(top, at(1, s), at(1, s + 1)));
        std::uint32_t p = at(rings - 1, s), q = at(rings - 1, s + 1);
        b.triangle(bottom, p, q, outward(bottom, p, q));
        for (int r = 1; r + 1 < rings; ++r) {
            std::uint32_t a = at(r, s), c = at(r, s + 1), d = at(r + 1, s), e = at(r + 1, s + 1);
            b.triangle(a, d, e, outward(a, d, e));
            b.triangle(a, e, c, outward(a, e, c));
        }
    }
    return mesh;
}

Mesh cylinder(int segments, Color tint) {
    segments = std::max(segments, 3);
    Mesh mesh{.name = "cylinder"};
    Builder b(mesh, tint);
    auto side = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int i = 0; i < segments; ++i) {
        Vec3 normal = ringPoint(i, segments, 1, 0);
        b.vertex(ringPoint(i, segments, 0.5f, -0.5f), normal);
        b.vertex(ringPoint(i, segments, 0.5f, 0.5f), normal);
    }
    for (int i = 0; i < segments; ++i) {
        std::uint32_t low = side + 2 * static_cast<std::uint32_t>(i);
        std::uint32_t next = side + 2 * static_cast<std::uint32_t>((i + 1) % segments);
        Vec3 outward = ringPoint(i, segments, 1, 0) + ringPoint(i + 1, segments, 1, 0);
        b.triangle(low, next, next + 1, outward);
        b.triangle(low, next + 1, low + 1, outward);
    }
    disc(b, segments, 0.5f, 1);
    disc(b, segments, -0.5f, -1);
    return mesh;
}

Mesh cone(int segments, Color tint) {
    segments = std::max(segments, 3);
    Mesh mesh{.name = "cone"};
    Builder b(mesh, tint);
    // The slope of a cone of radius 0.5 and height 1: normals lean up by radius / height.
    auto slantNormal = [&](float index) {
        float angle = 2 * kPi * index / static_cast<float>(segments);
        return Vec3{std::cos(angle), 0.5f, std::sin(angle)}.normalized();
    };
    auto rim = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int i = 0; i < segments; ++i)
        b.vertex(ringPoint(i, segments, 0.5f, -0.5f), slantNormal(static_cast<float>(i)));
    for (int i = 0; i < segments; ++i) {
        // One apex vertex per face, with the normal of the face's middle.
        Vec3 normal = slantNormal(static_cast<float>(i) + 0.5f);
        std::uint32_t apex = b.vertex({0, 0.5f, 0}, normal);
        std::uint32_t a = rim + static_cast<std::uint32_t>(i);
        std::uint32_t c = rim + static_cast<std::uint32_t>((i + 1) % segments);
        b.triangle(a, c, apex, normal);
    }
    disc(b, segments, -0.5f, -1);
    return mesh;
}

Mesh quad(Color tint) {
    Mesh mesh{.name = "quad"};
    Builder b(mesh, tint);
    b.flatQuad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    return mesh;
}

}  // namespace meshes

}  // namespace engine
