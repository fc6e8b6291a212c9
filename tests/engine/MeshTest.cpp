/*
 * Checks the built-in mesh shapes and Mesh::append by geometry instead of stored vertex lists.
 * Helpers test whether a surface is closed, which way a triangle winds and how far a mesh reaches.
 * The parameterised suite applies them to shapes around the origin, and later tests cover bevels,
 * lowest detail, the open quad and appended parts that are moved, stretched, turned or mirrored.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/Mesh.h"

namespace engine {
namespace {

// Positions rounded so that split vertices (flat normals) meet again.
using Key = std::tuple<long, long, long>;
// Rounds to steps of 0.0001, so 0.5 becomes 5000 and tiny float differences between copies of a
// corner disappear.
Key keyOf(Vec3 p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// A closed surface has every edge used exactly once in each direction.
bool isClosed(const Mesh& mesh) {
    // Counts directed edges. Two neighbouring triangles with the same winding cross their shared
    // edge in opposite directions, giving (a, b) once and (b, a) once; a hole lacks the reverse,
    // and a flipped triangle repeats a direction.
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            Key a = keyOf(mesh.vertices[mesh.indices[i + e]].position);
            // The modulo wraps the third edge back to the first corner: for e = 2 it yields index
            // 0.
            Key b = keyOf(mesh.vertices[mesh.indices[i + (e + 1) % 3]].position);
            ++edges[{a, b}];
        }
    }
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        if (count != 1 || reverse == edges.end() || reverse->second != 1) return false;
    }
    return true;
}

// Seen from outside, counter-clockwise in the engine's left-handed axes.
Vec3 windingNormal(const Mesh& m, std::size_t tri) {
    Vec3 a = m.vertices[m.indices[tri]].position, b = m.vertices[m.indices[tri + 1]].position,
         c = m.vertices[m.indices[tri + 2]].position;
    // The result is not normalised; its length grows with the triangle, so callers look at its
    // direction alone.
    return Vec3::cross(c - a, b - a);
}

Vec3 centroid(const Mesh& m, std::size_t tri) {
    return (m.vertices[m.indices[tri]].position + m.vertices[m.indices[tri + 1]].position +
            m.vertices[m.indices[tri + 2]].position) /
           3.0f;
}

struct Bounds {
    // The limits start inside out so that the first vertex replaces them both. A mesh without
    // vertices would keep these values.
    Vec3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
};
Bounds boundsOf(const Mesh& m) {
    Bounds b;
    for (const Vertex& v : m.vertices) {
        b.low = {std::fmin(b.low.x, v.position.x), std::fmin(b.low.y, v.position.y),
                 std::fmin(b.low.z, v.position.z)};
        b.high = {std::fmax(b.high.x, v.position.x), std::fmax(b.high.y, v.position.y),
                  std::fmax(b.high.z, v.position.z)};
    }
    return b;
}

struct ShapeCase {
    std::string name;
    Mesh mesh;
    std::size_t vertices;
    std::size_t triangles;
};

// GoogleTest finds this overload by name and prints the short shape name when a case fails, not a
// dump of the mesh.
void PrintTo(const ShapeCase& shape, std::ostream* out) {
    *out << shape.name;
}

class ClosedShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ClosedShapes, AreClosedUnitSizedCentredAndFaceOutward) {
    const ShapeCase& shape = GetParam();
    const Mesh& m = shape.mesh;
    EXPECT_EQ(m.vertices.size(), shape.vertices);
    ASSERT_EQ(m.indices.size(), shape.triangles * 3);
    // Stops the test on a bad index, because isClosed and the helpers below look vertices up
    // without a range check.
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    EXPECT_TRUE(isClosed(m));

    Bounds b = boundsOf(m);
    for (float v : {b.low.x, b.low.y, b.low.z}) EXPECT_NEAR(v, -0.5f, 1e-5f);
    for (float v : {b.high.x, b.high.y, b.high.z}) EXPECT_NEAR(v, 0.5f, 1e-5f);

    // Every shape here is convex around the origin: outward means away from it.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        // With the shape centred on the origin, the triangle's centre also serves as the outward
        // direction.
        Vec3 out = centroid(m, t);
        EXPECT_GT(Vec3::dot(windingNormal(m, t), out), 0) << "triangle " << t / 3;
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = m.vertices[m.indices[t + k]];
            EXPECT_NEAR(v.normal.length(), 1, 1e-4f);
            EXPECT_GT(Vec3::dot(v.normal, out), 0) << "triangle " << t / 3;
        }
    }
}

// The counts are written as sums to show their origin: sphere(6, 8) has 2 poles and 5 rings of 8,
// so 42 vertices and 80 triangles. The last argument turns the shape's name into the test's name,
// so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Meshes, ClosedShapes,
    ::testing::Values(ShapeCase{"cube", meshes::cube(), 24, 12},
                      ShapeCase{"bevelledCube", meshes::bevelledCube(0.1f), 96, 44},
                      ShapeCase{"sphere", meshes::sphere(6, 8), 2 + 5 * 8, 2 * 8 * 5},
                      ShapeCase{"cylinder", meshes::cylinder(12), 4 * 12 + 2, 4 * 12},
                      ShapeCase{"cone", meshes::cone(12), 3 * 12 + 1, 2 * 12},
                      ShapeCase{"coarseSphere", meshes::sphere(2, 4), 2 + 4, 2 * 4}),
    [](const auto& shape) { return shape.param.name; });

TEST(Mesh, CubeHasFlatFaceNormalsAlongTheAxes) {
    Mesh m = meshes::cube();
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 n = m.vertices[m.indices[t]].normal;
        // For a normal of length 1 the three absolute parts sum to 1 only when it lies along an
        // axis; a slanted one sums to more.
        EXPECT_FLOAT_EQ(std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z), 1);
        for (int k = 1; k < 3; ++k) EXPECT_EQ(m.vertices[m.indices[t + k]].normal, n);
    }
}

TEST(Mesh, BevelKeepsFacesFlatAndLeavesAChamferOfTheGivenWidth) {
    Mesh m = meshes::bevelledCube(0.1f);
    int topFaceVertices = 0;
    for (const Vertex& v : m.vertices) {
        if (v.normal == Vec3{0, 1, 0}) {
            ++topFaceVertices;
            EXPECT_FLOAT_EQ(v.position.y, 0.5f);
            // The flat top reaches 0.5 - 0.1 = 0.4 from the middle, and the rest of the half width
            // belongs to the chamfer.
            EXPECT_NEAR(std::fabs(v.position.x), 0.4f, 1e-6f);
        }
    }
    EXPECT_EQ(topFaceVertices, 4);
    // No bevel is a plain cube; an absurd one is clamped and still closed.
    EXPECT_EQ(meshes::bevelledCube(0).vertices.size(), 24u);
    EXPECT_TRUE(isClosed(meshes::bevelledCube(5)));
}

TEST(Mesh, TooFewRingsOrSegmentsAreRaisedToTheSmallestClosedShape) {
    Mesh m = meshes::sphere(0, 0);
    // Zero rings and segments are raised until there are two poles and one ring of three between
    // them, 5 vertices in all.
    EXPECT_EQ(m.vertices.size(), 2u + 3u);
    EXPECT_TRUE(isClosed(m));
    EXPECT_TRUE(isClosed(meshes::cylinder(1)));
    EXPECT_TRUE(isClosed(meshes::cone(-4)));
}

TEST(Mesh, QuadLiesInXzFacingUp) {
    Mesh m = meshes::quad(Color::hex(0xff0000));
    ASSERT_EQ(m.vertices.size(), 4u);
    ASSERT_EQ(m.indices.size(), 6u);
    for (const Vertex& v : m.vertices) {
        EXPECT_EQ(v.position.y, 0);
        EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
        EXPECT_EQ(v.color, Color::hex(0xff0000));
    }
    for (std::size_t t = 0; t < 6; t += 3) EXPECT_GT(windingNormal(m, t).y, 0);
    // The quad's outer edges belong to one triangle each, so they have no reverse partner.
    EXPECT_FALSE(isClosed(m));
}

TEST(Mesh, AppendMovesScalesRotatesTintsAndOffsetsIndices) {
    Mesh m = meshes::quad();
    Mesh part = meshes::cube(Color{1, 0.5f, 1, 1});
    m.append(part, {0, 2, 0}, {2, 1, 1}, Color{0.5f, 1, 1, 1}, Quat::yaw(90));
    ASSERT_EQ(m.vertices.size(), 4u + 24u);
    ASSERT_EQ(m.indices.size(), 6u + 36u);
    // The quad already holds vertices 0 to 3, so the cube's indices must be shifted by 4 or they
    // would point into the quad.
    for (std::size_t i = 6; i < m.indices.size(); ++i) EXPECT_GE(m.indices[i], 4u);

    // Appending to an empty mesh leaves the part alone in it, so the bounds and the closed test
    // are not disturbed by the quad.
    Mesh copy;
    copy.append(part, {0, 2, 0}, {2, 1, 1}, Color{0.5f, 1, 1, 1}, Quat::yaw(90));
    Bounds b = boundsOf(copy);
    // Stretched to 2 along x, then turned a quarter about y: now 2 long along z.
    EXPECT_NEAR(b.low.z, -1, 1e-5f);
    EXPECT_NEAR(b.high.z, 1, 1e-5f);
    EXPECT_NEAR(b.low.x, -0.5f, 1e-5f);
    // The unit cube reaches 0.5 below its centre, which was moved to y = 2, hence 1.5.
    EXPECT_NEAR(b.low.y, 1.5f, 1e-5f);
    // The tint multiplies the part's own colour channel by channel: red 1 * 0.5 and green 0.5 * 1.
    EXPECT_EQ(copy.vertices[0].color, (Color{0.5f, 0.5f, 1, 1}));
    EXPECT_TRUE(isClosed(copy));
    for (std::size_t t = 0; t < copy.indices.size(); t += 3) {
        // The part now sits around (0, 2, 0), so that offset is taken off before the centre can
        // serve as the outward direction.
        Vec3 out = centroid(copy, t) - Vec3{0, 2, 0};
        EXPECT_GT(Vec3::dot(windingNormal(copy, t), out), 0);
        EXPECT_GT(Vec3::dot(copy.vertices[copy.indices[t]].normal, out), 0);
    }
}

TEST(Mesh, AppendWithAMirroringScaleStaysOutwardFacing) {
    Mesh m;
    // A negative scale on one axis mirrors the part and reverses its winding. Append has to turn
    // the triangles round again, or the winding normals checked below would point inwards.
    m.append(meshes::bevelledCube(0.2f), {}, {-1, 0.5f, 1});
    EXPECT_TRUE(isClosed(m));
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        Vec3 out = centroid(m, t);
        EXPECT_GT(Vec3::dot(windingNormal(m, t), out), 0);
        EXPECT_GT(Vec3::dot(m.vertices[m.indices[t]].normal, out), 0);
        // The uneven scale of 0.5 in y would also change the length of slanted normals, so they
        // must come out at unit length again.
        EXPECT_NEAR(m.vertices[m.indices[t]].normal.length(), 1, 1e-4f);
    }
}

}  // namespace
}  // namespace engine
