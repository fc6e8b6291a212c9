#pragma once
// A batch of soft round quads (particles, shadow blobs) drawn in one call.

#include "GlApi.h"

#include <vector>

#include "engine/Math.h"

namespace sdlfront {

class SoftQuadBatch {
public:
    SoftQuadBatch();
    SoftQuadBatch(const SoftQuadBatch&) = delete;
    SoftQuadBatch& operator=(const SoftQuadBatch&) = delete;
    ~SoftQuadBatch();

    void clear() { vertices_.clear(); }
    bool empty() const { return vertices_.empty(); }
    // A quad centred on `center` spanning center +- axisA +- axisB.
    void add(engine::Vec3 center, engine::Vec3 axisA, engine::Vec3 axisB, engine::Color color,
             float softness);
    // Uploads and draws (the caller has bound the program and set the blend state).
    void draw();

private:
    struct Vertex {
        engine::Vec3 position;
        float cornerX, cornerY;
        engine::Color color;
        float softness;
    };
    std::vector<Vertex> vertices_;
    GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace sdlfront
