#pragma once
// Triangle meshes made in code. Front ends upload a mesh once and recognise it by address.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Color color{1, 1, 1, 1};  // multiplied with the material colour
};

struct Mesh {
    std::string name;
    std::vector<Vertex> vertices;
    // Triangles, counter-clockwise as a viewer outside sees them. The axes are left-handed
    // (x right, y up, z away), so for a triangle a, b, c the outward face normal is
    // cross(c - a, b - a); a renderer that shows the world unmirrored keeps GL_CCW front faces.
    std::vector<std::uint32_t> indices;

    // Appends another mesh moved by `offset`, scaled by `scale` and tinted by `tint`.
    void append(const Mesh& other, Vec3 offset = {}, Vec3 scale = {1, 1, 1},
                Color tint = Color::white(), Quat rotation = {});
};

using MeshRef = std::shared_ptr<const Mesh>;

namespace meshes {
// Unit shapes centred on the origin.
Mesh cube(Color tint = Color::white());                             // side 1, flat normals
Mesh bevelledCube(float bevel, Color tint = Color::white());        // side 1, chamfered edges
Mesh sphere(int rings, int segments, Color tint = Color::white());  // diameter 1
Mesh cylinder(int segments, Color tint = Color::white());           // diameter 1, height 1, along y
Mesh cone(int segments, Color tint = Color::white());  // base diameter 1, height 1, along y
Mesh quad(Color tint = Color::white());                // 1 x 1 in x-z, facing +y
}  // namespace meshes

}  // namespace engine
