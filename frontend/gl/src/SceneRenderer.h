#pragma once
// Draws the 3-D part of a frame from the world's camera: the gradient background, every
// visible mesh renderer of the active objects (with its rig's procedural pose), soft shadow
// blobs under the animated figures, and the particle effects.

#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "AnimationDriver.h"
#include "FrameChanges.h"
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
    // `kept`: where the linked programs are kept between starts (none: compiled each time).
    bool init(std::string& error, const engine::MadeDataCache* kept = nullptr);
    void draw(engine::World& world, const AnimationDriver& animation, int width, int height);
    // draw() in two halves. prepare() finds what the view draws: records() holds its draws
    // and frameKey() what they all share (camera, background, size); render() draws it.
    void prepare(engine::World& world, const AnimationDriver& animation, int width, int height);
    // With `backdropDrawn`, the frame already holds drawBackdrop()'s picture (colour and depth)
    // and only the draws over it are made. Draws that cannot reach `within` (the pixels the
    // frame draws) are left out.
    void render(bool backdropDrawn, const PixelBox& within);
    // The background with the still meshes on it: opaque ones that have looked the same, in a
    // view that stayed the same, for a few frames. They come first in the draw order, so a frame
    // drawn over it is the frame render() would draw whole. Drawn in `within`, the bound buffer's
    // scissor box, whose colour and depth it sets.
    void drawBackdrop(const PixelBox& within);
    // What all of the backdrop depends on (its colour, the size, and the view when meshes are
    // on it); stillRecords() tells which part of it a change of the still meshes changes.
    std::uint64_t backdropKey() const { return backdropKey_; }
    std::vector<DrawRecord> stillRecords() const;
    // The draws made over the backdrop: records() after the still ones.
    std::span<const DrawRecord> overBackdrop() const {
        return std::span(records_).subspan(stillCount_);
    }
    const std::vector<DrawRecord>& records() const { return records_; }
    std::uint64_t frameKey() const { return frameKey_; }
    size_t drawCalls() const { return drawCalls_; }
    // Every mesh drawn by the edged program, the others with no edges (the same pixels, byte
    // for byte): one mesh program for the driver to make ready, not two.
    void useOneMeshProgram(bool one) { oneMeshProgram_ = one; }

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
        std::uint64_t key = 0;  // sums up the draw (see DrawRecord)
        PixelBox box;           // the pixels it can reach
    };
    // `first`: into a buffer whose depth it sets (the far plane's), rather than over meshes.
    void drawBackground(bool first);
    void collect(engine::World& world, engine::Vec3 eye);
    void applyPoses(const AnimationDriver& animation, float now);
    std::uint64_t drawKeyOf(const Item& item) const;
    void orderItems(bool transparent, std::vector<const Item*>& order);
    void putStillFirst();
    void recordItems(const std::vector<const Item*>& order);
    void drawItems(std::span<const Item* const> order, const PixelBox& within);
    void collectShadows();
    void collectParticles(engine::World& world);
    void drawQuads(SoftQuadBatch& quads, const std::vector<DrawRecord>& records, bool offset,
                   const PixelBox& within);
    void addQuad(SoftQuadBatch& quads, engine::Vec3 center, engine::Vec3 axisA, engine::Vec3 axisB,
                 engine::Color color, float softness, std::vector<DrawRecord>& records);
    PixelBox screenBox(const engine::Vec3* corners, int count) const;
    PixelBox screenBoxOf(const Item& item) const;

    // Meshes, and box-like ones (with their edges darkened).
    GlProgram meshProgram_, edgedMeshProgram_, softProgram_, backgroundProgram_;
    MeshCache meshes_;
    std::unique_ptr<SoftQuadBatch> shadows_, particles_;
    GLuint backgroundVao_ = 0, backgroundVbo_ = 0;
    std::vector<Item> items_;
    std::vector<const Item*> opaque_, transparent_;
    // The first stillCount_ of opaque_ are still (drawn into the backdrop): each opaque draw's
    // key with the view's, and for how many frames before this one it has been the same, tell
    // them.
    struct Seen {
        std::uint64_t key = 0;
        int sameFor = 0;
    };
    size_t stillCount_ = 0;
    std::unordered_map<const engine::MeshRenderer*, Seen> seen_;
    std::vector<DrawRecord> records_;
    std::uint64_t frameKey_ = 0, backdropKey_ = 0;
    // One per quad: a batch blends its quads in order, as that many draws would.
    std::vector<DrawRecord> shadowRecords_, particleRecords_;
    // Of the frame being prepared.
    bool haveView_ = false;
    CameraView view_;
    engine::Color background_;
    int width_ = 1, height_ = 1;
    size_t drawCalls_ = 0;
    long frames_ = 0;
    bool oneMeshProgram_ = false;
};

}  // namespace sdlfront
