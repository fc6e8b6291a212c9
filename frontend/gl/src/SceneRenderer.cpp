/*
 * Turns the world's state into an ordered list of draws, then issues them with OpenGL. prepare()
 * collects mesh items, poses the rigged ones, gives each a key and a pixel box, sorts them, adds
 * shadow and particle quads, and writes matching records. render() only replays those lists, so it
 * needs a prepare() before it, and init() before both. The draw lists hold pointers into items_,
 * which in turn points at renderers and cached meshes, so these must stay in place until the
 * drawing is done. Meshes that stay unchanged under a resting view move to the front of the opaque
 * list, where drawBackdrop() can draw them separately.
 */
#include "SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "ParticleField.h"
#include "Shaders.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/Object.h"
#include "engine/ParticleEffect.h"
#include "engine/RigidBody.h"
#include "engine/World.h"

namespace sdlfront {

namespace {

using engine::Color;
using engine::Vec3;

// A mesh joins the backdrop after this many frames unchanged (not one that pauses now and then).
constexpr int kStillFrames = 8;

// Both directions point from the surface towards the light, because the shader lights a face by
// its normal's dot product with them. They need unit length for that product to be a cosine.
const Vec3 kKeyDirection = Vec3{-0.4f, 0.88f, 0.22f}.normalized();
const Vec3 kFillDirection = Vec3{0.5f, 0.3f, -0.8f}.normalized();
constexpr float kShadowAlpha = 0.42f;
constexpr float kEdgeShade = 0.32f;  // how much darker a box-like mesh's edges are

bool knownRig(const engine::Animator& a) {
    return a.rig == "character" || a.rig == "enemy";
}

// Walks from the object itself up through its parents and takes the nearest usable rig. A rig that
// is inactive or of another kind is passed over and the search goes on above it.
const engine::Animator* rigAbove(const engine::Object& object) {
    for (const engine::Object* o = &object; o; o = o->transform().parent())
        if (auto* a = o->get<engine::Animator>(); a && knownRig(*a) && a->isActiveAndEnabled())
            return a;
    return nullptr;
}

// Figures (animated rigs) and moving bodies cast a soft blob shadow; the still scenery they
// stand on receives it.
const engine::Object* casterAbove(const engine::Object& object) {
    // Unlike rigAbove(), this does not ask whether the animator is active: a figure whose animator
    // is switched off loses its pose but still casts a shadow and is not taken for ground.
    for (const engine::Object* o = &object; o; o = o->transform().parent()) {
        if (auto* a = o->get<engine::Animator>(); a && knownRig(*a)) return o;
        if (o->get<engine::RigidBody>()) return o;
    }
    return nullptr;
}

// Inverse transpose of the upper 3x3 (normals stay perpendicular under any scale).
Mat4 normalMatrix(const Mat4& m) {
    // The cofactors divided by the determinant are the inverse transpose directly, with no
    // separate transpose step. A scale of (2, 1, 1) gives (0.5, 1, 1), which tilts normals back to
    // perpendicular on the stretched mesh.
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A mesh flattened to zero on some axis has no inverse; the identity avoids dividing by zero
    // and leaves its normals unrotated.
    if (std::fabs(det) < 1e-12f) return Mat4::identity();
    float k = 1 / det;
    Mat4 n;
    n.at(0, 0) = (e * i - f * h) * k, n.at(0, 1) = (f * g - d * i) * k,
            n.at(0, 2) = (d * h - e * g) * k;
    n.at(1, 0) = (c * h - b * i) * k, n.at(1, 1) = (a * i - c * g) * k,
            n.at(1, 2) = (b * g - a * h) * k;
    n.at(2, 0) = (b * f - c * e) * k, n.at(2, 1) = (c * d - a * f) * k,
            n.at(2, 2) = (a * e - b * d) * k;
    return n;
}

void uniformMatrix(GlProgram& p, const char* name, const Mat4& m) {
    glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, m.m);
}
void uniformVec3(GlProgram& p, const char* name, Vec3 v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}

Color lighten(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, 1};
}

}  // namespace

// On false, `out` is left as it was, so a caller must look at the result before using the view.
// The size check also keeps the aspect ratio from dividing by zero.
bool cameraView(engine::World& world, int width, int height, CameraView& out) {
    auto* camera = world.findComponent<engine::Camera>();
    if (!camera || width <= 0 || height <= 0) return false;
    const auto& t = camera->transform();
    float aspect = float(width) / float(height);
    Mat4 projection =
        camera->orthographic
            ? Mat4::orthographic(-camera->orthographicSize * aspect,
                                 camera->orthographicSize * aspect, -camera->orthographicSize,
                                 camera->orthographicSize, camera->nearPlane, camera->farPlane)
            : Mat4::perspective(camera->fieldOfView, aspect, camera->nearPlane, camera->farPlane);
    // The view matrix is applied to a world point first and the projection second. Swapping the
    // factors would break both the drawing and the pixel boxes, which share this matrix.
    out.viewProjection = projection * Mat4::view(t.position(), t.rotation());
    out.eye = t.position();
    out.farPlane = camera->farPlane;
    out.right = t.right();
    out.up = t.up();
    return true;
}

// Needs a current GL context. It stops at the first program that fails, with that program's
// message in `error`; the quad batches do not exist yet at that point, and prepare() dereferences
// them, so a failed init() must not be followed by drawing.
bool SceneRenderer::init(std::string& error, const engine::MadeDataCache* kept) {
    for (auto [program, fragment] : {std::pair{&meshProgram_, shaders::kMeshFragment},
                                     std::pair{&edgedMeshProgram_, shaders::kEdgedMeshFragment}})
        if (!program->build(shaders::kMeshVertex, fragment, kept)) {
            error = program->error();
            return false;
        }
    if (!softProgram_.build(shaders::kSoftQuadVertex, shaders::kSoftQuadFragment, kept)) {
        error = softProgram_.error();
        return false;
    }
    if (!backgroundProgram_.build(shaders::kBackgroundVertex, shaders::kBackgroundFragment, kept)) {
        error = backgroundProgram_.error();
        return false;
    }
    shadows_ = std::make_unique<SoftQuadBatch>();
    particles_ = std::make_unique<SoftQuadBatch>();
    // Two triangles covering clip space from -1 to 1. The background's vertex shader uses them as
    // they are, so no matrix is involved.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &backgroundVao_);
    glBindVertexArray(backgroundVao_);
    glGenBuffers(1, &backgroundVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, backgroundVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
    return true;
}

void SceneRenderer::drawBackdrop(const PixelBox& within) {
    glViewport(0, 0, width_, height_);
    glDisable(GL_CULL_FACE);
    drawBackground();
    if (haveView_ && stillCount_ > 0) {
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        drawItems(std::span(opaque_).first(stillCount_), within);
    }
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::drawBackground() {
    Color base = background_;
    Color top = lighten(base, 0.2f);
    // Blue is dimmed less than red and green, which gives the lower part of the gradient a
    // slightly cooler tint.
    Color bottom{base.r * 0.7f, base.g * 0.7f, base.b * 0.78f, 1};
    // Drawn at the far plane after the opaque meshes, so that a renderer that skips what the
    // depth test rejects shades only the pixels they left uncovered (the software renderer
    // does not: there the backdrop is copied in instead, see FrameTarget).
    glEnable(GL_DEPTH_TEST);
    // The background's shader puts it at depth exactly 1, the same value a buffer cleared to the
    // far plane holds. GL_LESS would reject it there; GL_LEQUAL lets it fill what no mesh covered.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    backgroundProgram_.use();
    glUniform3f(backgroundProgram_.uniform("uTop"), top.r, top.g, top.b);
    glUniform3f(backgroundProgram_.uniform("uBottom"), bottom.r, bottom.g, bottom.b);
    glBindVertexArray(backgroundVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    ++drawCalls_;
}

void SceneRenderer::collect(engine::World& world, Vec3 eye) {
    items_.clear();
    for (engine::MeshRenderer* r : world.findComponents<engine::MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->visible || !r->mesh || r->mesh->indices.empty())
            continue;
        // The item keeps this mesh's address until the draw, so the cache's entries must not move
        // while further meshes are fetched in this loop.
        const GpuMesh& mesh = meshes_.get(r->mesh);
        const auto& t = r->object().transform();
        Item item{r, &mesh, Mat4::pose(t.position(), t.rotation(), t.lossyScale()), {}, nullptr};
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        // The bits of `corner` choose min or max per axis: 5 is binary 101, so max x, min y, max
        // z. All eight corners are needed because under a rotation any of them may become an
        // extreme of the world box.
        for (int corner = 0; corner < 8; ++corner) {
            Vec3 p{corner & 1 ? mesh.boundsMax.x : mesh.boundsMin.x,
                   corner & 2 ? mesh.boundsMax.y : mesh.boundsMin.y,
                   corner & 4 ? mesh.boundsMax.z : mesh.boundsMin.z};
            Vec3 w = item.model.transformPoint(p);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
        }
        item.restBounds = {lo, hi};
        const engine::Animator* rig = rigAbove(r->object());
        item.rigRoot = rig ? &rig->object() : nullptr;
        item.casterRoot = casterAbove(r->object());
        // The far side of the box: big things (the ground) sort behind what stands on them.
        item.depth = Vec3::distance(eye, (lo + hi) * 0.5f) + (hi - lo).length() * 0.5f;
        items_.push_back(item);
    }
}

// Works in two passes. The first finds the lowest rest point over all the parts of each rig, so
// that every part turns and stretches about the same spot; with shoes at 0 and a head at 1.5, the
// head also pivots at 0.
void SceneRenderer::applyPoses(const AnimationDriver& animation, float now) {
    std::map<const engine::Object*, float> feet;
    for (const Item& item : items_)
        if (item.rigRoot) {
            auto [it, fresh] = feet.try_emplace(item.rigRoot, item.restBounds.lo.y);
            if (!fresh) it->second = std::min(it->second, item.restBounds.lo.y);
        }
    for (Item& item : items_) {
        if (!item.rigRoot) continue;
        const auto* animator = item.rigRoot->get<engine::Animator>();
        Pose pose = animation.poseOf(*animator, now);
        // The item keeps its model matrix and the default alpha and lift, which are what an
        // identity pose means.
        if (pose.isIdentity()) continue;
        Vec3 pivot = item.rigRoot->transform().position();
        pivot.y = feet[item.rigRoot];
        // The sides shrink as the height grows, keeping the volume: a stretch of 0.25 gives sides
        // of 2, and 2 x 2 x 0.25 = 1. The floor of 0.05 keeps the square root's divisor above zero
        // and the widening below about 4.5 times.
        float side = 1 / std::sqrt(std::max(pose.stretch, 0.05f));
        // Read from right to left: bring the pivot to the origin, stretch, topple about x, spin
        // about y, then go back to the pivot with the pose's offset added and its sink taken off.
        // Toppling before spinning makes the figure fall in the direction it has been spun to.
        Mat4 around = Mat4::translation(pivot + pose.offset - Vec3{0, pose.sink, 0}) *
                      Mat4::rotation(engine::Quat::yaw(pose.spinDegrees)) *
                      Mat4::rotation(engine::Quat::axisAngle({1, 0, 0}, pose.toppleDegrees)) *
                      Mat4::scaling({side, pose.stretch, side}) * Mat4::translation(-pivot);
        // Multiplied on the left, since the pose acts in world space on an already placed mesh.
        // restBounds stays unposed, so the hop is handed to collectShadows() separately as `lift`.
        item.model = around * item.model;
        item.alpha = pose.alpha;
        item.lift = pose.offset.y;
    }
}

// The pixels the points can reach on screen; all of them when one is behind the eye.
PixelBox SceneRenderer::screenBox(const Vec3* corners, int count) const {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int i = 0; i < count; ++i) {
        float clip[4];
        view_.viewProjection.transform4(corners[i], clip);
        // Dividing by a w that is zero or negative would mirror or blow up the point, so the box
        // falls back to the whole screen, which can only cost a needless draw. Written as a
        // negation so that a NaN also lands here.
        if (!(clip[3] > 1e-4f)) return PixelBox::whole(width_, height_);
        for (int axis = 0; axis < 2; ++axis) {
            float size = float(axis == 0 ? width_ : height_);
            // Maps -1..1 to pixels, counted from the bottom left as GL does: 0 on an 800 pixel
            // axis becomes 400.
            float pixel = (clip[axis] / clip[3] * 0.5f + 0.5f) * size;
            lo[axis] = std::min(lo[axis], pixel);
            hi[axis] = std::max(hi[axis], pixel);
        }
    }
    return PixelBox::around(lo[0], lo[1], hi[0], hi[1]).clipped(width_, height_);
}

// The lists point into items_, so nothing may be added to items_ after this. Keys and boxes must
// be filled in before the lists are used.
void SceneRenderer::orderItems(bool transparent, std::vector<const Item*>& order) {
    order.clear();
    for (const Item& item : items_) {
        const auto& material = item.renderer->sharedMaterial();
        float alpha = (material ? material->color.a : 1) * item.alpha;
        // Material and pose alpha are multiplied: 0.5 and 0.5 give 0.25, a transparent draw. At
        // 0.001 or below, an item goes into neither list, and so gets neither a draw nor a record.
        if ((alpha < 0.999f) == transparent && alpha > 0.001f) order.push_back(&item);
    }
    // Opaque meshes near to far, so the depth test skips hidden pixels (the software renderer
    // pays for every shaded one); transparent ones far to near, for blending. Equal depths (the
    // playfield is symmetric about the eye) keep the order of the objects and their parts, so
    // the order stays put when other draws come and go; a changed order redraws pixels.
    std::sort(order.begin(), order.end(), [transparent](const Item* a, const Item* b) {
        // The depth includes half of the box's diagonal: a prop 10 away with a diagonal of 4 sorts
        // at 12, while ground with its centre equally far and a diagonal of 40 sorts at 30.
        if (a->depth != b->depth) return transparent ? a->depth > b->depth : a->depth < b->depth;
        std::uint64_t idA = a->renderer->object().id(), idB = b->renderer->object().id();
        return idA != idB ? idA < idB : a < b;
    });
}

// Holds the inputs of the draw that belong to the item itself; the view and background are left to
// frameKey_. A new per-item uniform in drawItems() has to be added here too, or a change of it
// would go unnoticed by whoever compares keys. Without a material the default one is keyed, just
// as it is drawn.
std::uint64_t SceneRenderer::drawKeyOf(const Item& item) const {
    const auto& material = item.renderer->sharedMaterial();
    engine::Material look = material ? *material : engine::Material{};
    const GpuMesh& mesh = *item.mesh;
    DrawKey key;
    key.add(mesh.upload);
    key.add(item.model.m, 16);
    key.add(&look.color.r, 4);
    key.add(&look.emission.r, 3);
    key.add(look.shininess);
    key.add(std::uint64_t(mesh.boxLike));
    key.add(item.alpha);
    return key.value();
}

// The still opaque draws go first, each part keeping its near-to-far order. Opaque draws with
// the depth test make the same pixels in any order (the nearest wins) but where two meet at
// exactly one depth. A mesh is still while it and the view stay the same: while the view
// moves, the meshes are drawn over the background as they come (the backdrop would be made
// again each frame), and they join it once the view rests.
void SceneRenderer::putStillFirst() {
    // Built afresh each time, so renderers that are no longer among the opaque draws drop out, and
    // start counting from zero if they return.
    std::unordered_map<const engine::MeshRenderer*, Seen> now;
    for (const Item* item : opaque_) {
        DrawKey seenKey;
        seenKey.add(frameKey_);
        seenKey.add(item->key);
        auto last = seen_.find(item->renderer);
        bool same = last != seen_.end() && last->second.key == seenKey.value();
        // A first sight or a change counts 0 and each repeat adds one, so a mesh becomes still on
        // its ninth identical frame in a row. The frame key is part of the comparison, so any
        // camera, size or background change resets all of them.
        now[item->renderer] = {seenKey.value(),
                               same ? std::min(last->second.sameFor + 1, kStillFrames) : 0};
    }
    seen_ = std::move(now);
    auto movers = std::stable_partition(opaque_.begin(), opaque_.end(), [this](const Item* item) {
        return seen_[item->renderer].sameFor >= kStillFrames;
    });
    stillCount_ = size_t(movers - opaque_.begin());
}

// Works because prepare() records the opaque items first, with the still ones leading.
std::vector<DrawRecord> SceneRenderer::stillRecords() const {
    return {records_.begin(), records_.begin() + std::ptrdiff_t(stillCount_)};
}

// Uses the posed model matrix, not restBounds, so it has to run after applyPoses(); otherwise a
// hopping figure could be culled by the place it left.
PixelBox SceneRenderer::screenBoxOf(const Item& item) const {
    const GpuMesh& mesh = *item.mesh;
    Vec3 corners[8];
    for (int corner = 0; corner < 8; ++corner)
        corners[corner] =
            item.model.transformPoint({corner & 1 ? mesh.boundsMax.x : mesh.boundsMin.x,
                                       corner & 2 ? mesh.boundsMax.y : mesh.boundsMin.y,
                                       corner & 4 ? mesh.boundsMax.z : mesh.boundsMin.z});
    return screenBox(corners, 8);
}

void SceneRenderer::recordItems(const std::vector<const Item*>& order) {
    for (const Item* item : order) records_.push_back({item->key, item->box});
}

// A draw whose pixels all lie outside the scissor box changes none; the software renderer
// would still work out its vertices and triangles.
void SceneRenderer::drawItems(std::span<const Item* const> order, const PixelBox& within) {
    if (order.empty()) return;
    const CameraView& view = view_;
    // Fog is a little lighter than the plain background colour. It starts at 0.3 of the far
    // plane's distance and is full at 0.9: from 30 to 90 for a far plane at 100.
    const Color fog = lighten(background_, 0.1f);
    for (GlProgram* program : {&meshProgram_, &edgedMeshProgram_}) {
        program->use();
        uniformVec3(*program, "uFogColor", {fog.r, fog.g, fog.b});
        glUniform2f(program->uniform("uFogRange"), 0.3f * view.farPlane, 0.9f * view.farPlane);
        uniformMatrix(*program, "uViewProjection", view.viewProjection);
        uniformVec3(*program, "uCameraPosition", view.eye);
        uniformVec3(*program, "uKeyDirection", kKeyDirection);
        uniformVec3(*program, "uFillDirection", kFillDirection);
    }
    // The loop above ends with the edged program bound, so the first item needs no switch if it
    // uses that one. Reordering that loop means changing this line.
    const GlProgram* inUse = &edgedMeshProgram_;
    for (const Item* item : order) {
        if (item->box.overlap(within).empty()) continue;
        const auto& material = item->renderer->sharedMaterial();
        engine::Material look = material ? *material : engine::Material{};
        const GpuMesh& mesh = *item->mesh;
        GlProgram& program = mesh.boxLike || oneMeshProgram_ ? edgedMeshProgram_ : meshProgram_;
        // glUniform calls act on the bound program, so the switch has to come before the item's
        // uniforms.
        if (&program != inUse) program.use();
        inUse = &program;
        // A shade of 0 multiplies the colour by exactly 1, which is what lets the edged program
        // also draw meshes without box edges.
        glUniform1f(program.uniform("uEdgeShade"), mesh.boxLike ? kEdgeShade : 0);
        uniformMatrix(program, "uModel", item->model);
        uniformMatrix(program, "uNormalMatrix", normalMatrix(item->model));
        // With centre and half size the shader maps positions to -1..1 within the mesh's box. A
        // point on a face has one coordinate near 1 in size, a point on an edge has two, and that
        // second one drives the darkening.
        uniformVec3(program, "uBoundsCenter", (mesh.boundsMin + mesh.boundsMax) * 0.5f);
        uniformVec3(program, "uBoundsHalf", (mesh.boundsMax - mesh.boundsMin) * 0.5f);
        glUniform4f(program.uniform("uColor"), look.color.r, look.color.g, look.color.b,
                    look.color.a);
        uniformVec3(program, "uEmission", {look.emission.r, look.emission.g, look.emission.b});
        glUniform1f(program.uniform("uShininess"), look.shininess);
        glUniform1f(program.uniform("uAlpha"), item->alpha);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    }
    glBindVertexArray(0);
}

void SceneRenderer::collectShadows() {
    // The box starts inside out, so the first part merged into it sets both ends. Lift takes the
    // largest and alpha the smallest of the parts, so a figure's shadow fades with its faintest
    // part.
    struct Figure {
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        float lift = 0, alpha = 1;
    };
    // In the order the figures are first met: blobs that overlap blend the same way every
    // run (an order by address changed with the memory's layout).
    std::vector<Figure> figures;
    // Holds indices rather than pointers, because `figures` may reallocate as it grows.
    std::unordered_map<const engine::Object*, size_t> figureOf;
    for (const Item& item : items_) {
        if (!item.casterRoot) continue;
        auto [at, fresh] = figureOf.try_emplace(item.casterRoot, figures.size());
        if (fresh) figures.emplace_back();
        Figure& f = figures[at->second];
        f.lo = {std::min(f.lo.x, item.restBounds.lo.x), std::min(f.lo.y, item.restBounds.lo.y),
                std::min(f.lo.z, item.restBounds.lo.z)};
        f.hi = {std::max(f.hi.x, item.restBounds.hi.x), std::max(f.hi.y, item.restBounds.hi.y),
                std::max(f.hi.z, item.restBounds.hi.z)};
        f.alpha = std::min(f.alpha, item.alpha);
        f.lift = std::max(f.lift, item.lift);
    }
    shadows_->clear();
    shadowRecords_.clear();
    for (const Figure& f : figures) {
        Vec3 center = (f.lo + f.hi) * 0.5f;
        // The shadow falls on the highest still surface under the figure's feet.
        float ground = -1e30f;
        for (const Item& item : items_) {
            if (item.casterRoot) continue;
            const Bounds& b = item.restBounds;
            if (center.x < b.lo.x || center.x > b.hi.x || center.z < b.lo.z || center.z > b.hi.z)
                continue;
            // Surfaces up to 0.25 above the feet still count, so a figure sunk slightly into its
            // floor keeps its shadow: with feet at 1, a top at 1.2 is accepted and one at 1.3 is
            // not.
            if (b.hi.y <= f.lo.y + 0.25f) ground = std::max(ground, b.hi.y);
        }
        // Nothing still lies under the figure's centre, so it gets no blob.
        if (ground < -1e29f) continue;
        // Rest bounds leave out the pose's hop, hence the added f.lift. The clamp stops sunken
        // feet from counting as negative height.
        float lift = std::max(0.0f, f.lo.y - ground) + f.lift;
        float radius = 0.62f * std::max(f.hi.x - f.lo.x, f.hi.z - f.lo.z);
        // Higher figures get smaller and fainter blobs: a lift of 1 halves both radius and
        // opacity, and from 1.2 up the factor stays at 0.4.
        float shrink = 1 - std::min(0.6f, lift * 0.5f);
        Color shade{0.02f, 0.03f, 0.08f, kShadowAlpha * shrink * f.alpha};
        // Cast away from the key light, so the blob shows beside the figure's feet.
        Vec3 away = Vec3{-kKeyDirection.x, 0, -kKeyDirection.z}.normalized() * (0.18f * radius);
        // Raised 0.012 above the ground, which together with the polygon offset in drawQuads()
        // keeps the flat blob from flickering against the surface it lies on.
        addQuad(*shadows_, {center.x + away.x, ground + 0.012f, center.z + away.z},
                {radius * shrink, 0, 0}, {0, 0, radius * shrink}, shade, 0.75f, shadowRecords_);
    }
}

// `a` and `b` are half axes, so the quad spans twice their length. The quad and its record are
// added together, keeping the records in step with what the batch will draw.
void SceneRenderer::addQuad(SoftQuadBatch& quads, Vec3 center, Vec3 a, Vec3 b, Color color,
                            float softness, std::vector<DrawRecord>& records) {
    quads.add(center, a, b, color, softness);
    DrawKey key;
    key.add(&center.x, 3);
    key.add(&a.x, 3);
    key.add(&b.x, 3);
    key.add(&color.r, 4);
    key.add(softness);
    const Vec3 corners[4] = {center - a - b, center + a - b, center + a + b, center - a + b};
    records.push_back({key.value(), screenBox(corners, 4)});
}

void SceneRenderer::drawQuads(SoftQuadBatch& quads, const std::vector<DrawRecord>& records,
                              bool offset, const PixelBox& within) {
    // The batch is drawn whole or not at all: one quad reaching `within` is enough to draw it. An
    // empty batch is also left out here, as none_of is true for an empty range.
    if (std::none_of(records.begin(), records.end(),
                     [&](const DrawRecord& r) { return !r.box.overlap(within).empty(); }))
        return;
    softProgram_.use();
    uniformMatrix(softProgram_, "uViewProjection", view_.viewProjection);
    if (offset) {
        // Negative offsets pull the quads' depth slightly towards the viewer, so blobs win over
        // the ground they lie on. Switched off again below, since it would shift other filled
        // triangles too.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
    }
    quads.draw();
    if (offset) glDisable(GL_POLYGON_OFFSET_FILL);
    ++drawCalls_;
}

void SceneRenderer::collectParticles(engine::World& world) {
    particles_->clear();
    particleRecords_.clear();
    for (engine::ParticleEffect* e : world.findComponents<engine::ParticleEffect>()) {
        if (!e->isActiveAndEnabled() || !e->isPlaying()) continue;
        for (const Particle& p :
             particlesAt(settingsOf(*e), e->transform().position(), e->elapsed())) {
            float half = p.size * 0.5f;
            // Spanned by the camera's right and up directions, so each particle faces the screen.
            // Particles are not sorted; they blend in the order they are produced here.
            addQuad(*particles_, p.position, view_.right * half, view_.up * half, p.color, 0.35f,
                    particleRecords_);
        }
    }
}

void SceneRenderer::draw(engine::World& world, const AnimationDriver& animation, int width,
                         int height) {
    prepare(world, animation, width, height);
    render(false, PixelBox::whole(width_, height_));
}

// The order of steps matters: poses before keys, boxes and shadows, which read their results; keys
// before putStillFirst(), which compares them; and the still meshes moved forward before records
// are written.
void SceneRenderer::prepare(engine::World& world, const AnimationDriver& animation, int width,
                            int height) {
    // Clamped to 1 so later sizes are never zero, while cameraView() gets the raw size and reports
    // no view for an empty drawable.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // Cleared before the early return below, so a frame without a view leaves no draws or records
    // from the one before.
    records_.clear();
    items_.clear();
    opaque_.clear();
    stillCount_ = 0;
    transparent_.clear();
    shadows_->clear();
    particles_->clear();
    auto* camera = world.findComponent<engine::Camera>();
    background_ = camera ? camera->background : Color::hex(0x1b2838);
    haveView_ = cameraView(world, width, height, view_);
    DrawKey frame;
    // Width and height occupy separate halves of the number, so 1280 x 720 and 720 x 1280 give
    // different keys.
    frame.add(std::uint64_t(width_) << 32 | std::uint64_t(height_));
    frame.add(&background_.r, 4);
    frame.add(std::uint64_t(haveView_));
    if (haveView_) {
        frame.add(view_.viewProjection.m, 16);
        frame.add(&view_.eye.x, 3);
        frame.add(&view_.right.x, 3);
        frame.add(&view_.up.x, 3);
        frame.add(view_.farPlane);
    }
    frameKey_ = frame.value();
    DrawKey backdrop;
    backdrop.add(std::uint64_t(width_) << 32 | std::uint64_t(height_));
    backdrop.add(&background_.r, 4);
    backdropKey_ = backdrop.value();
    if (!haveView_) return;

    collect(world, view_.eye);
    applyPoses(animation, world.now());
    for (Item& item : items_) {
        item.key = drawKeyOf(item);
        item.box = screenBoxOf(item);
    }
    orderItems(false, opaque_);
    putStillFirst();
    orderItems(true, transparent_);
    collectShadows();
    collectParticles(world);
    // In the order render() draws them (the background is part of the frame key).
    recordItems(opaque_);
    records_.insert(records_.end(), shadowRecords_.begin(), shadowRecords_.end());
    recordItems(transparent_);
    records_.insert(records_.end(), particleRecords_.begin(), particleRecords_.end());
    // The view enters the backdrop's key only when meshes are on it. With the gradient alone, a
    // moving camera leaves the key unchanged, as the gradient does not depend on the view.
    if (stillCount_ > 0) {
        backdrop.add(frameKey_);
        backdropKey_ = backdrop.value();
    }
}

// Reads materials through the renderer pointers gathered by prepare(), so the world's renderers
// must still exist and be unchanged, or the picture no longer matches the records.
void SceneRenderer::render(bool backdropDrawn, const PixelBox& within) {
    drawCalls_ = 0;
    glViewport(0, 0, width_, height_);
    glDisable(GL_CULL_FACE);
    if (!haveView_) {
        if (!backdropDrawn) drawBackground();
        return;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // With the backdrop in place the first stillCount_ meshes are already in the frame, and only
    // the movers are drawn.
    drawItems(std::span(opaque_).subspan(backdropDrawn ? stillCount_ : 0), within);
    if (!backdropDrawn) drawBackground();

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque frame stays opaque: a source alpha of 0.5 over 1
    // gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended draws are still tested against the opaque depth but do not write their own, so one
    // transparent surface does not cut out another drawn later. Their order here must match the
    // one in which prepare() writes the records.
    glDepthMask(GL_FALSE);
    drawQuads(*shadows_, shadowRecords_, true, within);
    drawItems(transparent_, within);
    drawQuads(*particles_, particleRecords_, false, within);
    // The depth mask also governs clearing, so leaving it off would make a later depth clear do
    // nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);

    // Runs once in 600 frames that had a view, and only after the draws, because the items point
    // at meshes held by this cache.
    if (++frames_ % 600 == 0) meshes_.sweep();
}

}  // namespace sdlfront
