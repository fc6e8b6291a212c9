#pragma once
// Meshes uploaded to the GPU once, recognised by address. An entry whose mesh has been freed
// is released at the next sweep.

#include "GlApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/Mesh.h"

namespace sdlfront {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    engine::Vec3 boundsMin, boundsMax;
    // Every vertex lies near the bounding box's surface (a cube, bevelled or not): the shader
    // darkens its edges so the blocks read as solid cubes.
    bool boxLike = false;
    // Different for every upload (GL may give the buffers' names to a later mesh).
    std::uint64_t upload = 0;
};

class MeshCache {
public:
    MeshCache() = default;
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;
    ~MeshCache();

    const GpuMesh& get(const engine::MeshRef& mesh);
    // Releases the entries whose meshes no longer exist.
    void sweep();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const engine::Mesh> mesh;
        GpuMesh gpu;
    };
    static GpuMesh upload(const engine::Mesh& mesh);
    static void release(GpuMesh& gpu);
    std::unordered_map<const engine::Mesh*, Entry> entries_;
    std::uint64_t uploads_ = 0;
};

}  // namespace sdlfront
