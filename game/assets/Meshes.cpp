#include "game/assets/Meshes.h"

#include <array>
#include <cmath>
#include <memory>
#include <utility>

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

// A bright slug stretched along its flight direction (+z), about 0.3 long.
Mesh makeBullet() {
    Mesh mesh;
    mesh.append(meshes::sphere(8, 12), {}, {0.16f, 0.16f, 0.3f}, Color::hex(0xfff27a));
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

// A wide floor of slightly different tiles, its top at y 0, centred on the origin.
Mesh makeGround() {
    constexpr int kTiles = 12;
    constexpr float kTile = 3.0f;
    Mesh mesh;
    Mesh box = meshes::cube();
    float start = -kTile * kTiles / 2 + kTile / 2;
    for (int i = 0; i < kTiles; ++i) {
        for (int j = 0; j < kTiles; ++j) {
            float shade = (i + j) % 2 == 0 ? 1.0f : 0.88f;
            Vec3 at{start + kTile * static_cast<float>(i), -0.1f,
                    start + kTile * static_cast<float>(j)};
            mesh.append(box, at, {kTile, 0.2f, kTile}, Color{shade, shade, shade, 1});
        }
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

engine::MeshRef groundMesh() {
    static const engine::MeshRef mesh = share(makeGround(), "ground");
    return mesh;
}

}  // namespace vantor::assets
