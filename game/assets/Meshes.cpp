#include "game/assets/Meshes.h"

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace vantor::assets {

namespace {

using engine::Color;
using engine::Mesh;
using engine::Quat;
using engine::Vec3;
namespace meshes = engine::meshes;

constexpr Vec3 kOne{1, 1, 1};
constexpr Color kWhite = Color::white();
constexpr Color kEyeWhite = Color::hex(0xfafafa);
constexpr Color kPupil = Color::hex(0x151820);

engine::MeshRef share(Mesh mesh, const char* name) {
    mesh.name = name;
    return std::make_shared<const Mesh>(std::move(mesh));
}

// The rotation that turns +y onto `direction`.
Quat turnUpTo(Vec3 direction) {
    Vec3 up{0, 1, 0};
    Vec3 d = direction.normalized();
    float cosine = Vec3::dot(up, d);
    if (cosine > 0.9999f) return Quat::identity();
    if (cosine < -0.9999f) return Quat::axisAngle({1, 0, 0}, 180);
    return Quat::axisAngle(Vec3::cross(up, d), std::acos(cosine) * engine::kRadToDeg);
}

// Winds a triangle counter-clockwise as seen from the side `outward` points to (the engine's
// axes are left-handed, so the outward face normal is cross(c - a, b - a)).
void addTriangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
    const Vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position,
               pc = mesh.vertices[c].position;
    if (Vec3::dot(Vec3::cross(pc - pa, pb - pa), outward) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A pair of eyes on a front surface: white balls with dark pupils, looking along +z.
void addEyes(Mesh& mesh, float spacing, float y, float z, float size, float tilt = 0) {
    Mesh ball = meshes::sphere(8, 12);
    for (float side : {-1.0f, 1.0f}) {
        Vec3 at{side * spacing, y, z};
        // Tilted eyes (frowning) lean their inner edges down.
        Quat lean = Quat::axisAngle({0, 0, 1}, side * tilt);
        mesh.append(ball, at, Vec3{size, size * 1.15f, size * 0.6f}, kEyeWhite, lean);
        mesh.append(ball, at + Vec3{0, -size * 0.08f, size * 0.22f},
                    Vec3{size * 0.5f, size * 0.62f, size * 0.36f}, kPupil, lean);
    }
}

// A dark brow over each eye, for the enemies' cross look.
void addBrows(Mesh& mesh, float spacing, float y, float z, float width, float tilt) {
    Mesh box = meshes::cube();
    for (float side : {-1.0f, 1.0f}) {
        Quat lean = Quat::axisAngle({0, 0, 1}, side * tilt);
        mesh.append(box, {side * spacing, y, z}, {width, width * 0.22f, width * 0.3f}, kPupil,
                    lean);
    }
}

Mesh makeBlock() {
    Mesh mesh = meshes::bevelledCube(0.07f);
    // The top face a shade lighter than the sides, so the blocks read as cubes from above even
    // under flat lighting.
    for (engine::Vertex& v : mesh.vertices)
        if (v.normal.y < 0.5f) v.color = Color{0.86f, 0.86f, 0.9f, 1};
    return mesh;
}

// A round orange critter standing on two feet, with big eyes, a small mouth and a tuft on top.
// Its feet rest at y 0; it is about 0.85 tall and faces +z.
Mesh makeCharacter() {
    constexpr Color body = Color::hex(0xff8c2e);
    constexpr Color belly = Color::hex(0xffd9a0);
    constexpr Color feet = Color::hex(0xb4461c);
    Mesh mesh;
    Mesh ball = meshes::sphere(14, 20);
    mesh.append(ball, {0, 0.42f, 0}, {0.62f, 0.58f, 0.62f}, body);
    mesh.append(ball, {0, 0.3f, 0.12f}, {0.4f, 0.3f, 0.36f}, belly);
    for (float side : {-1.0f, 1.0f})
        mesh.append(ball, {side * 0.15f, 0.06f, 0.06f}, {0.2f, 0.12f, 0.3f}, feet);
    // Stubby arms at the sides.
    for (float side : {-1.0f, 1.0f})
        mesh.append(ball, {side * 0.31f, 0.36f, 0.02f}, {0.12f, 0.2f, 0.12f}, body,
                    Quat::axisAngle({0, 0, 1}, side * 25));
    addEyes(mesh, 0.12f, 0.56f, 0.23f, 0.17f);
    mesh.append(ball, {0, 0.43f, 0.3f}, {0.1f, 0.045f, 0.05f}, Color::hex(0x6b1d12));
    mesh.append(meshes::cone(10), {0, 0.76f, -0.02f}, {0.12f, 0.14f, 0.12f}, feet,
                Quat::axisAngle({1, 0, 0}, -15));
    return mesh;
}

// Kind 1 (and any unknown kind): a squat green blob.
Mesh makeBlob() {
    Mesh mesh;
    Mesh ball = meshes::sphere(12, 18);
    mesh.append(ball, {0, -0.04f, 0}, {0.64f, 0.48f, 0.64f}, Color::hex(0x3fcf5a));
    mesh.append(ball, {0, -0.2f, 0}, {0.7f, 0.18f, 0.7f}, Color::hex(0x2a9e43));
    addEyes(mesh, 0.12f, 0.1f, 0.21f, 0.17f);
    addBrows(mesh, 0.12f, 0.19f, 0.22f, 0.17f, -18);
    return mesh;
}

// Kind 2: a red ball bristling with spikes.
Mesh makeSpikyBall() {
    constexpr Color skin = Color::hex(0xe5334b);
    constexpr Color spike = Color::hex(0xf5e6e8);
    Mesh mesh;
    mesh.append(meshes::sphere(12, 16), {}, {0.46f, 0.46f, 0.46f}, skin);
    Mesh cone = meshes::cone(8);
    // Spikes on three rings plus the poles, leaving the front free for the face.
    const std::array<Vec3, 14> directions{{{0, 1, 0},
                                           {0, -1, 0},
                                           {1, 0, 0},
                                           {-1, 0, 0},
                                           {0, 0, -1},
                                           {0.7f, 0.7f, 0},
                                           {-0.7f, 0.7f, 0},
                                           {0, 0.7f, -0.7f},
                                           {0.7f, -0.7f, 0},
                                           {-0.7f, -0.7f, 0},
                                           {0, -0.7f, -0.7f},
                                           {0.7f, 0, -0.7f},
                                           {-0.7f, 0, -0.7f},
                                           {0, 0.45f, -0.9f}}};
    for (Vec3 d : directions) {
        Vec3 n = d.normalized();
        mesh.append(cone, n * 0.27f, {0.12f, 0.16f, 0.12f}, spike, turnUpTo(n));
    }
    addEyes(mesh, 0.09f, 0.08f, 0.17f, 0.13f);
    addBrows(mesh, 0.09f, 0.15f, 0.18f, 0.14f, -22);
    return mesh;
}

// Kind 3: two balls of two colours stacked, the small yellow one riding on the big blue one.
Mesh makeDoubleHopper() {
    Mesh mesh;
    Mesh ball = meshes::sphere(12, 18);
    mesh.append(ball, {0, -0.1f, 0}, {0.5f, 0.42f, 0.5f}, Color::hex(0x2f7cff));
    mesh.append(ball, {0, 0.2f, 0}, {0.34f, 0.3f, 0.34f}, Color::hex(0xffd23f));
    addEyes(mesh, 0.07f, 0.25f, 0.13f, 0.1f);
    addEyes(mesh, 0.1f, -0.02f, 0.19f, 0.12f);
    return mesh;
}

// Kind 4: a grey bevelled cube with dark bands round it, like a rolling bin.
Mesh makeCubeRoller() {
    Mesh mesh;
    mesh.append(meshes::bevelledCube(0.08f), {}, {0.54f, 0.54f, 0.54f}, Color::hex(0x9aa3ad));
    Mesh band = meshes::bevelledCube(0.05f);
    constexpr Color dark = Color::hex(0x4a525c);
    mesh.append(band, {0, 0.17f, 0}, {0.58f, 0.07f, 0.58f}, dark);
    mesh.append(band, {0, -0.17f, 0}, {0.58f, 0.07f, 0.58f}, dark);
    addEyes(mesh, 0.1f, 0.05f, 0.27f, 0.14f);
    addBrows(mesh, 0.1f, 0.14f, 0.29f, 0.15f, -20);
    return mesh;
}

// Kind 5: a large pink blob wearing a golden crown.
Mesh makeKingBlob() {
    constexpr Color gold = Color::hex(0xffc83d);
    Mesh mesh;
    Mesh ball = meshes::sphere(14, 20);
    mesh.append(ball, {0, -0.06f, 0}, {0.7f, 0.52f, 0.7f}, Color::hex(0xd94cc8));
    mesh.append(ball, {0, -0.24f, 0}, {0.76f, 0.16f, 0.76f}, Color::hex(0x9e2f92));
    mesh.append(meshes::cylinder(16), {0, 0.24f, 0}, {0.34f, 0.1f, 0.34f}, gold);
    Mesh cone = meshes::cone(8);
    for (int i = 0; i < 5; ++i) {
        float angle = 2 * engine::kPi * static_cast<float>(i) / 5 + engine::kPi / 2;
        Vec3 at{0.14f * std::cos(angle), 0.34f, 0.14f * std::sin(angle)};
        mesh.append(cone, at, {0.08f, 0.12f, 0.08f}, gold);
    }
    mesh.append(ball, {0, 0.3f, 0.16f}, {0.06f, 0.06f, 0.04f}, Color::hex(0xe5334b));
    addEyes(mesh, 0.13f, 0.08f, 0.25f, 0.17f);
    addBrows(mesh, 0.13f, 0.17f, 0.27f, 0.17f, -15);
    return mesh;
}

// A bright slug stretched along its flight direction (+z) with a fiery tail behind it, about
// 0.85 long: big enough to follow at a glance on a phone.
Mesh makeBullet() {
    Mesh mesh;
    mesh.append(meshes::sphere(8, 12), {0, 0, 0.1f}, {0.3f, 0.3f, 0.56f}, Color::hex(0xfff6b0));
    mesh.append(meshes::cone(8), {0, 0, -0.2f}, {0.24f, 0.5f, 0.24f}, Color::hex(0xff9a2e),
                turnUpTo({0, 0, -1}));
    return mesh;
}

// A ring lying flat (its axis along y), 1 across, shading from cyan to violet around it.
Mesh makePortal() {
    constexpr int kAround = 32, kTube = 10;
    constexpr float kMajor = 0.42f, kMinor = 0.08f;
    Mesh mesh;
    for (int i = 0; i < kAround; ++i) {
        float u = 2 * engine::kPi * static_cast<float>(i) / kAround;
        float shade = 0.5f + 0.5f * std::cos(u);
        Color tint = Color::lerp(Color::hex(0x8a5cff), Color::hex(0x19e0e0), shade);
        Vec3 radial{std::cos(u), 0, std::sin(u)};
        for (int j = 0; j < kTube; ++j) {
            float v = 2 * engine::kPi * static_cast<float>(j) / kTube;
            Vec3 normal = radial * std::cos(v) + Vec3{0, std::sin(v), 0};
            mesh.vertices.push_back({radial * kMajor + normal * kMinor, normal, tint});
        }
    }
    auto at = [](int i, int j) {
        return static_cast<std::uint32_t>((i % kAround) * kTube + (j % kTube));
    };
    for (int i = 0; i < kAround; ++i) {
        for (int j = 0; j < kTube; ++j) {
            std::uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            Vec3 outward = mesh.vertices[a].normal + mesh.vertices[c].normal;
            addTriangle(mesh, a, b, c, outward);
            addTriangle(mesh, a, c, d, outward);
        }
    }
    return mesh;
}

// A coin standing upright and facing +z, 0.5 across, with a raised inner face; pale so the
// item's material gives it its colour.
Mesh makePickup() {
    Mesh mesh;
    Quat faceFront = Quat::axisAngle({1, 0, 0}, 90);
    Mesh disc = meshes::cylinder(24);
    mesh.append(disc, {}, {0.5f, 0.1f, 0.5f}, Color{0.82f, 0.82f, 0.82f, 1}, faceFront);
    mesh.append(disc, {}, {0.36f, 0.13f, 0.36f}, kWhite, faceFront);
    return mesh;
}

// A straight prism over a convex outline in x-z, from y `low` to `high`, with flat faces.
void addPrism(Mesh& mesh, const std::vector<Vec3>& outline, float low, float high, Color colour) {
    Vec3 middle{};
    for (Vec3 p : outline) middle = middle + p;
    middle = middle / static_cast<float>(outline.size());
    auto vertex = [&](Vec3 p, float y, Vec3 normal) {
        mesh.vertices.push_back({{p.x, y, p.z}, normal, colour});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    };
    const std::size_t n = outline.size();
    for (float y : {low, high}) {
        Vec3 normal{0, y == high ? 1.0f : -1.0f, 0};
        std::uint32_t first = vertex(outline[0], y, normal);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            std::uint32_t b = vertex(outline[i], y, normal);
            std::uint32_t c = vertex(outline[i + 1], y, normal);
            addTriangle(mesh, first, b, c, normal);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 a = outline[i], b = outline[(i + 1) % n];
        Vec3 along = b - a;
        Vec3 normal = Vec3{along.z, 0, -along.x}.normalized();
        if (Vec3::dot(normal, a - middle) < 0) normal = normal * -1.0f;
        std::uint32_t a0 = vertex(a, low, normal), b0 = vertex(b, low, normal);
        std::uint32_t b1 = vertex(b, high, normal), a1 = vertex(a, high, normal);
        addTriangle(mesh, a0, b0, b1, normal);
        addTriangle(mesh, a0, b1, a1, normal);
    }
}

// A downward point under a convex outline in x-z: a flat top at y `top` and sloped faces meeting
// at `tip`.
void addSpike(Mesh& mesh, const std::vector<Vec3>& outline, float top, Vec3 tip, Color colour) {
    const std::size_t n = outline.size();
    Vec3 up{0, 1, 0};
    std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (Vec3 p : outline) mesh.vertices.push_back({{p.x, top, p.z}, up, colour});
    for (std::size_t i = 1; i + 1 < n; ++i)
        addTriangle(mesh, first, first + static_cast<std::uint32_t>(i),
                    first + static_cast<std::uint32_t>(i + 1), up);
    for (std::size_t i = 0; i < n; ++i) {
        Vec3 a{outline[i].x, top, outline[i].z};
        Vec3 b{outline[(i + 1) % n].x, top, outline[(i + 1) % n].z};
        Vec3 normal = Vec3::cross(tip - a, b - a).normalized();
        Vec3 centre = (a + b + tip) / 3.0f;
        Vec3 inside{0, top, 0};
        for (Vec3 p : outline) inside = inside + Vec3{p.x, 0, p.z} / static_cast<float>(n);
        if (Vec3::dot(normal, centre - inside) < 0) normal = normal * -1.0f;
        auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (Vec3 p : {a, b, tip}) mesh.vertices.push_back({p, normal, colour});
        addTriangle(mesh, base, base + 1, base + 2, normal);
    }
}

// The triangle's outline in x-z: the back corner over block 1's back edge and the front corners
// at the front row's ends, pulled in by `inset` (negative pushes out).
std::vector<Vec3> triangleOutline(float inset) {
    return {{0, 0, 3.5f - inset},
            {4.5f - inset, 0, -1.5f + inset * 0.5f},
            {-4.5f + inset, 0, -1.5f + inset * 0.5f}};
}

// The stepped stone cap the blocks stand on (one slab per row, a lip round the outside), a
// slate body with a glowing band and a point below: an island floating in the sky.
Mesh makePedestal() {
    constexpr Color capStone = Color::hex(0x5a6788);
    constexpr Color slate = Color::hex(0x3a4766);
    constexpr Color underside = Color::hex(0x27304a);
    constexpr Color glow = Color::hex(0x56d8ff);
    constexpr float capTop = -0.5f, capDepth = 0.32f, lip = 0.14f;
    Mesh mesh;
    Mesh slab = meshes::bevelledCube(0.06f);
    for (int row = 1; row <= 5; ++row) {
        float half = static_cast<float>(row - 1) + 0.5f + lip;
        float back = row == 1 ? lip : 0, front = row == 5 ? lip : 0;
        float z = static_cast<float>(4 - row) + (back - front) / 2;
        mesh.append(slab, {0, capTop - capDepth / 2, z}, {2 * half, capDepth, 1 + back + front},
                    capStone);
    }
    float bodyTop = capTop - capDepth, bandLow = bodyTop - 0.34f, bodyLow = bodyTop - 2.2f;
    addPrism(mesh, triangleOutline(0.35f), bandLow, bodyTop, slate);
    addPrism(mesh, triangleOutline(0.25f), bandLow - 0.16f, bandLow, glow);
    addPrism(mesh, triangleOutline(0.35f), bodyLow, bandLow - 0.16f, slate);
    addSpike(mesh, triangleOutline(0.35f), bodyLow, {0, bodyLow - 6.5f, 0.9f}, underside);
    return mesh;
}

// Distant stone pillars far below the playfield, each topped by a floating crystal; the fog
// melts them into the sky. All lie beyond z 6, behind the playfield, so none is under it where
// the figures' shadows look for ground.
struct Pillar {
    float x, z, top, radius;
};

Mesh makeBackdrop() {
    static constexpr std::array<Pillar, 12> pillars{{
        {-12, 9, -46, 2.2f},
        {11, 11, -50, 2.6f},
        {-3, 17, -52, 2.0f},
        {5, 24, -40, 2.4f},
        {-17, 23, -44, 3.0f},
        {18, 27, -42, 2.8f},
        {-8, 33, -38, 2.6f},
        {10, 39, -48, 3.0f},
        {-1, 45, -44, 2.8f},
        {-21, 44, -50, 3.4f},
        {21, 50, -46, 3.4f},
        {-11, 55, -40, 3.0f},
    }};
    constexpr std::array<Color, 3> crystals{
        {Color::hex(0x56d8ff), Color::hex(0xc58bff), Color::hex(0xffc83d)}};
    Mesh mesh;
    Mesh crystal = meshes::bevelledCube(0.08f);
    int i = 0;
    for (const Pillar& p : pillars) {
        std::vector<Vec3> outline;
        for (int k = 0; k < 6; ++k) {
            float a = engine::kPi / 3 * static_cast<float>(k) + 0.3f * static_cast<float>(i);
            outline.push_back({p.x + p.radius * std::cos(a), 0, p.z + p.radius * std::sin(a)});
        }
        float shade = 0.8f + 0.1f * static_cast<float>(i % 3);
        addPrism(mesh, outline, p.top - 40, p.top - 0.6f,
                 Color{0.17f * shade, 0.21f * shade, 0.32f * shade, 1});
        addPrism(mesh, outline, p.top - 0.6f, p.top, Color::hex(0x3c4866));
        float size = 0.32f * p.radius;
        mesh.append(crystal, {p.x, p.top + 1.5f + size, p.z}, {size, size, size},
                    crystals[static_cast<std::size_t>(i % 3)],
                    Quat::euler(35, 45 + 20 * static_cast<float>(i), 0));
        ++i;
    }
    return mesh;
}

std::array<engine::MeshRef, 5> makeEnemies() {
    return {share(makeBlob(), "enemy1"), share(makeSpikyBall(), "enemy2"),
            share(makeDoubleHopper(), "enemy3"), share(makeCubeRoller(), "enemy4"),
            share(makeKingBlob(), "enemy5")};
}

}  // namespace

engine::MeshRef blockMesh() {
    static const engine::MeshRef mesh = share(makeBlock(), "block");
    return mesh;
}

engine::MeshRef characterMesh() {
    static const engine::MeshRef mesh = share(makeCharacter(), "character");
    return mesh;
}

engine::MeshRef enemyMesh(int kind) {
    static const std::array<engine::MeshRef, 5> enemies = makeEnemies();
    // Unknown kinds play as the plain hopper, so they look like it too.
    if (kind < 1 || kind > 5) kind = 1;
    return enemies[static_cast<std::size_t>(kind - 1)];
}

engine::MeshRef bulletMesh() {
    static const engine::MeshRef mesh = share(makeBullet(), "bullet");
    return mesh;
}

engine::MeshRef portalMesh() {
    static const engine::MeshRef mesh = share(makePortal(), "portal");
    return mesh;
}

engine::MeshRef pickupMesh() {
    static const engine::MeshRef mesh = share(makePickup(), "pickup");
    return mesh;
}

engine::MeshRef pedestalMesh() {
    static const engine::MeshRef mesh = share(makePedestal(), "pedestal");
    return mesh;
}

engine::MeshRef backdropMesh() {
    static const engine::MeshRef mesh = share(makeBackdrop(), "backdrop");
    return mesh;
}

}  // namespace vantor::assets
