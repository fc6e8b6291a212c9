/*
 * Keeps one set of GL buffers per live mesh, made when get() first sees it. The map is keyed by
 * address and holds the meshes weakly, so the cache keeps none of them alive; a freed mesh's
 * buffers stay until sweep(), a new mesh at the same address or the destructor releases them.
 * Vertex data is not compared, so a change made to a mesh after its upload goes unnoticed. Uploads
 * and releases call GL, so its context must be current, in the destructor too.
 */
#include "MeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sdlfront {

namespace {

using engine::Vec3;

// Fills in the bounds and boxLike; an empty mesh keeps the defaults and is not box-like.
void measureBounds(const engine::Mesh& mesh, GpuMesh& gpu) {
    if (mesh.vertices.empty()) return;
    Vec3 lo = mesh.vertices.front().position, hi = lo;
    for (const auto& v : mesh.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y),
              std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y),
              std::max(hi.z, v.position.z)};
    }
    gpu.boundsMin = lo;
    gpu.boundsMax = hi;
    Vec3 extent = hi - lo;
    // The margin is 12% of the longest side: in a unit cube, a vertex at the centre is 0.5 from
    // each face and rules the mesh out. A flat mesh passes whatever its outline, as its thin axis
    // is within the margin everywhere.
    float tolerance = 0.12f * std::max({extent.x, extent.y, extent.z});
    auto nearSurface = [&](Vec3 p) {
        return p.x - lo.x < tolerance || hi.x - p.x < tolerance || p.y - lo.y < tolerance ||
               hi.y - p.y < tolerance || p.z - lo.z < tolerance || hi.z - p.z < tolerance;
    };
    gpu.boxLike = std::all_of(mesh.vertices.begin(), mesh.vertices.end(),
                              [&](const engine::Vertex& v) { return nearSurface(v.position); }) &&
                  mesh.vertices.size() <= 400;
}

}  // namespace

MeshCache::~MeshCache() {
    for (auto& [key, entry] : entries_) release(entry.gpu);
}

GpuMesh MeshCache::upload(const engine::Mesh& mesh) {
    GpuMesh gpu;
    measureBounds(mesh, gpu);
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(engine::Vertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gpu.ebo);
    // The vertex array records this binding, which is why it is bound first and unbound before
    // anything else binds an index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(engine::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(engine::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(engine::Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(engine::Vertex, color)));
    glBindVertexArray(0);
    gpu.indexCount = GLsizei(mesh.indices.size());
    return gpu;
}

void MeshCache::release(GpuMesh& gpu) {
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ebo);
    glDeleteVertexArrays(1, &gpu.vao);
    gpu = {};
}

const GpuMesh& MeshCache::get(const engine::MeshRef& mesh) {
    auto it = entries_.find(mesh.get());
    // A matching address is not enough: the weak reference must still lead to this very mesh, as a
    // freed one locks to null.
    if (it != entries_.end() && it->second.mesh.lock() == mesh) return it->second.gpu;
    if (it != entries_.end()) {
        // The address was reused by a new mesh.
        release(it->second.gpu);
        entries_.erase(it);
    }
    auto& entry = entries_[mesh.get()];
    entry.mesh = mesh;
    entry.gpu = upload(*mesh);
    // Counts from 1, so 0 marks a GpuMesh that was never uploaded.
    entry.gpu.upload = ++uploads_;
    // The reference survives later insertions into the map, but not the removal of this entry by
    // sweep() or by a mesh reusing the address.
    return entry.gpu;
}

void MeshCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.mesh.expired()) {
            release(it->second.gpu);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sdlfront
