#pragma once
// Draws the 3-D part of a frame from the world's camera: the gradient background, every
// visible mesh renderer of the active objects (with its rig's procedural pose), soft shadow
// blobs under the animated figures, and the particle effects.

#include <memory>
#include <string>
#include <vector>

#include "AnimationDriver.h"
#include "GlProgram.h"
#include "Mat4.h"
#include "MeshCache.h"
#include "SoftQuadBatch.h"

namespace engine {
class World;
class Camera;
class MeshRenderer;
class Object;
}  // namespace engine

namespace sdlfront {

struct CameraView {
    Mat4 viewProjection;
    engine::Vec3 eye;
    float farPlane = 100;
    engine::Vec3 right, up;  // world directions of the screen axes
};

// The view of the world's first active camera at this drawable size; false without a camera.
bool cameraView(engine::World& world, int width, int height, CameraView& out);

class SceneRenderer {
public:
    bool init(std::string& error);
    void draw(engine::World& world, const AnimationDriver& animation, int width, int height);
    size_t drawCalls() const { return drawCalls_; }

private:
    struct Bounds {
        engine::Vec3 lo, hi;
    };
    struct Item {
        const engine::MeshRenderer* renderer;
        const GpuMesh* mesh;
        Mat4 model;
        Bounds restBounds;                           // world box before the pose
        const engine::Object* rigRoot;               // the animated figure it belongs to
        const engine::Object* casterRoot = nullptr;  // what casts its shadow
        float alpha = 1;
        float lift = 0;  // the pose's hop height
        float depth = 0;
    };
    void drawBackground(const engine::Camera* camera);
    void collect(engine::World& world, engine::Vec3 eye);
    void applyPoses(const AnimationDriver& animation, float now);
    void drawItems(const CameraView& view, const engine::Camera* camera, bool transparent);
    void drawShadows(const CameraView& view);
    void drawParticles(engine::World& world, const CameraView& view);

    GlProgram meshProgram_, softProgram_, backgroundProgram_;
    MeshCache meshes_;
    std::unique_ptr<SoftQuadBatch> quads_;
    GLuint backgroundVao_ = 0, backgroundVbo_ = 0;
    std::vector<Item> items_;
    size_t drawCalls_ = 0;
    long frames_ = 0;
};

}  // namespace sdlfront
