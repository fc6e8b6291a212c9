/*
 * Builds the pickup and robot models from engine primitives and hands out one shared, read-only
 * copy of each. A public function runs its builder on the first call and keeps the result in a
 * local static, so later calls cost only a reference copy. Badges are laid out upright in x-y
 * facing -z, so a smaller z is nearer the viewer, and are tilted as a whole at the end. The coin
 * stack, nuke, box and robot skip that tilt.
 */
#include "game/assets/PickupMeshes.h"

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

constexpr Color kGold = Color::hex(0xffc83d);
constexpr Color kDarkGold = Color::hex(0xc98a12);
constexpr Color kInk = Color::hex(0x1b1f2a);
// Badges lean back by this much, towards the camera that looks down on the field.
constexpr float kLeanBack = 50;

// The name has to be set here, while the mesh is still writable: the shared copy is const.
engine::MeshRef share(Mesh mesh, const char* name) {
    mesh.name = name;
    return std::make_shared<const Mesh>(std::move(mesh));
}

// A convex outline in x-y (counter-clockwise), extruded `depth` along z and centred on z 0.
Mesh prism(const std::vector<Vec3>& outline, float depth, Color tint) {
    // Caps and rim sides get their own vertices, because a shared corner could carry only one
    // normal and the edges would shade as if rounded. A 9-point outline gives 18 cap and 36 rim
    // vertices. The triangle fan and the centroid test below both rely on the outline being
    // convex.
    Mesh mesh;
    auto n = static_cast<std::uint32_t>(outline.size());
    auto add = [&mesh, tint](Vec3 p, Vec3 normal) {
        mesh.vertices.push_back({p, normal, tint});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    };
    float h = depth / 2;
    // The faces: front (-z, towards the viewer) and back (+z).
    for (float side : {-1.0f, 1.0f}) {
        Vec3 normal{0, 0, side};
        std::uint32_t first = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            // Each cap's vertices are added in one run, so first + i is outline point i in the fan
            // below.
            std::uint32_t v = add({outline[i].x, outline[i].y, side * h}, normal);
            if (i == 0) first = v;
        }
        for (std::uint32_t i = 1; i + 1 < n; ++i) {
            std::uint32_t a = first, b = first + i, c = first + i + 1;
            // Outward face normal is cross(c - a, b - a) on these left-handed axes.
            Vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position,
                 pc = mesh.vertices[c].position;
            // Both caps walk the outline in the same order, so one of them must be flipped. For
            // (0,0), (1,0), (0,1) the cross product is (0,0,-1): the front keeps its order and the
            // back is swapped.
            if (Vec3::dot(Vec3::cross(pc - pa, pb - pa), normal) < 0) std::swap(b, c);
            mesh.indices.insert(mesh.indices.end(), {a, b, c});
        }
    }
    // The rim.
    for (std::uint32_t i = 0; i < n; ++i) {
        Vec3 p = outline[i], q = outline[(i + 1) % n];
        Vec3 edge = q - p;
        Vec3 normal = Vec3{edge.y, -edge.x, 0}.normalized();
        Vec3 centre{};
        for (const Vec3& o : outline) centre = centre + o;
        centre = centre * (1.0f / static_cast<float>(n));
        // The edge's perpendicular may point either way; in a convex outline the outward one
        // points away from the centroid.
        if (Vec3::dot(normal, p - centre) < 0) normal = normal * -1.0f;
        std::uint32_t a = add({p.x, p.y, -h}, normal), b = add({q.x, q.y, -h}, normal),
                      c = add({q.x, q.y, h}, normal), d = add({p.x, p.y, h}, normal);
        // Splits the side's rectangle along its a-c diagonal, with the same winding test as the
        // caps.
        for (auto [x, y, z] : {std::array{a, b, c}, std::array{a, c, d}}) {
            std::uint32_t bb = y, cc = z;
            Vec3 pa = mesh.vertices[x].position, pb = mesh.vertices[bb].position,
                 pc = mesh.vertices[cc].position;
            if (Vec3::dot(Vec3::cross(pc - pa, pb - pa), normal) < 0) std::swap(bb, cc);
            mesh.indices.insert(mesh.indices.end(), {x, bb, cc});
        }
    }
    return mesh;
}

// A flat disc standing upright and facing -z (the viewer), `across` wide.
void addDisc(Mesh& mesh, Vec3 at, float across, float depth, Color tint) {
    // The cylinder's axis runs along y, so the quarter turn about x points it along z, and the y
    // scale becomes the disc's depth.
    mesh.append(meshes::cylinder(28), at, {across, depth, across}, tint,
                Quat::axisAngle({1, 0, 0}, 90));
}

// A bar in the badge plane from a to b, `width` wide, standing proud of the face by `lift`.
void addBar(Mesh& mesh, Vec3 a, Vec3 b, float width, float depth, Color tint) {
    // Length and angle use x and y only, so both ends should have the same z; the bar's depth is
    // centred on it.
    Vec3 d = b - a;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    float angle = std::atan2(d.y, d.x) * engine::kRadToDeg;
    // The extra width lengthens the bar by half its width past each end, so bars that share an end
    // point overlap instead of leaving a notch. A 0.135 long stroke of width 0.055 is drawn 0.19
    // long.
    mesh.append(meshes::cube(), (a + b) * 0.5f, {length + width, width, depth}, tint,
                Quat::axisAngle({0, 0, 1}, angle));
}

// Applied last, so that the builders can place every part in a plain upright x-y plane.
Mesh leanBack(Mesh badge) {
    Mesh mesh;
    mesh.append(badge, {}, {1, 1, 1}, Color::white(), Quat::axisAngle({1, 0, 0}, kLeanBack));
    return mesh;
}

Mesh makeCoinStack() {
    Mesh mesh;
    Mesh coin = meshes::cylinder(24);
    // The centres are one coin thickness (0.06) apart and start at half of it, so the coins touch
    // and the lowest rests on y 0. The small x and z shifts make the pile look uneven.
    const Vec3 stack[] = {
        {0, 0.03f, 0}, {0.02f, 0.09f, 0.01f}, {-0.015f, 0.15f, -0.01f}, {0.01f, 0.21f, 0.015f}};
    for (const Vec3& at : stack) {
        mesh.append(coin, at, {0.34f, 0.06f, 0.34f}, kGold);
        // Wider by 0.01 all round but thinner than the coin, this shows as a dark groove line on
        // the edge and separates the coins, while the gold top stays uncovered.
        mesh.append(coin, at + Vec3{0, 0.001f, 0}, {0.36f, 0.04f, 0.36f}, kDarkGold);
    }
    // A second, lower stack beside it and one coin leaning on them, face to the viewer.
    mesh.append(coin, {-0.24f, 0.03f, 0.05f}, {0.3f, 0.06f, 0.3f}, kGold);
    mesh.append(coin, {-0.24f, 0.09f, 0.05f}, {0.3f, 0.06f, 0.3f}, kGold);
    mesh.append(coin, {0.2f, 0.16f, -0.12f}, {0.3f, 0.05f, 0.3f}, kGold,
                Quat::axisAngle({1, 0, 0}, -60));
    // Its face: a raised centre a shade brighter than the rim, not darker, so that it reads
    // as a coin and not as a ring.
    mesh.append(coin, {0.2f, 0.16f, -0.15f}, {0.2f, 0.02f, 0.2f}, Color::hex(0xffe27a),
                Quat::axisAngle({1, 0, 0}, -60));
    return mesh;
}

Mesh makeDoublePoints() {
    Mesh badge;
    addDisc(badge, {}, 0.52f, 0.06f, Color::hex(0xfff1b8));
    // Same depth as the pale disc but 0.01 nearer the viewer, so its face (z -0.04) covers the
    // pale one (z -0.03) except for a rim 0.03 wide.
    addDisc(badge, {0, 0, -0.01f}, 0.46f, 0.06f, Color::hex(0xff7a1a));
    constexpr Color white = Color::white();
    // Strokes span z -0.07 to -0.03: their backs are sunk in the disc's face at -0.04 and their
    // fronts stand 0.03 proud of it.
    constexpr float z = -0.05f, w = 0.055f, d = 0.04f;
    // "x"
    addBar(badge, {-0.17f, -0.07f, z}, {-0.05f, 0.07f, z}, w, d, white);
    addBar(badge, {-0.17f, 0.07f, z}, {-0.05f, -0.07f, z}, w, d, white);
    // "2": a rounded top (short bars round an arc from the upper left over to the right, so it
    // does not read as a "Z"), a diagonal down to the lower left and a flat bottom.
    const Vec3 centre{0.095f, 0.05f, z};
    constexpr float radius = 0.06f, arcW = 0.045f;
    auto onArc = [&](float degrees) {
        // kRadToDeg is degrees per radian, so dividing by it gives radians.
        float a = degrees / engine::kRadToDeg;
        return centre + Vec3{radius * std::cos(a), radius * std::sin(a), 0};
    };
    // Six angles make five bars, running clockwise from the left over the top to the lower right.
    const float arc[] = {165, 120, 75, 30, -15, -45};
    for (std::size_t i = 0; i + 1 < std::size(arc); ++i)
        addBar(badge, onArc(arc[i]), onArc(arc[i + 1]), arcW, d, white);
    // Starts at the arc's last angle, about (0.137, 0.008); if that angle changes, this one must
    // change with it or the figure breaks apart.
    addBar(badge, onArc(-45), {0.03f, -0.11f, z}, w, d, white);
    addBar(badge, {0.03f, -0.11f, z}, {0.165f, -0.11f, z}, w, d, white);
    return leanBack(std::move(badge));
}

Mesh makeRapidFire() {
    Mesh badge;
    addDisc(badge, {}, 0.52f, 0.06f, Color::hex(0xffe4e4));
    addDisc(badge, {0, 0, -0.01f}, 0.46f, 0.06f, Color::hex(0xd92b3a));
    Mesh ball = meshes::sphere(8, 12);
    constexpr Color brass = Color::hex(0xffd84a);
    for (int i = -1; i <= 1; ++i) {
        float x = 0.1f * static_cast<float>(i);
        // The middle bullet sits 0.04 higher than its neighbours.
        float lift = i == 0 ? 0.03f : -0.01f;
        // A bullet pointing up: a slug with a rounded nose, and a white streak behind it.
        badge.append(meshes::cube(), {x, lift - 0.02f, -0.05f}, {0.06f, 0.1f, 0.04f}, brass);
        // Centred 0.01 above the slug's top edge, so the lower half is mostly hidden in the slug
        // and the upper half forms the nose.
        badge.append(ball, {x, lift + 0.04f, -0.05f}, {0.06f, 0.08f, 0.04f}, brass);
        badge.append(meshes::cube(), {x, lift - 0.12f, -0.05f}, {0.025f, 0.08f, 0.03f},
                     Color::white());
    }
    return leanBack(std::move(badge));
}

Mesh makeSnowflake() {
    Mesh flake;
    constexpr Color ice = Color::hex(0xbdf3ff);
    constexpr Color core = Color::hex(0x6fd3ff);
    constexpr float d = 0.05f;
    for (int i = 0; i < 6; ++i) {
        // The quarter-turn offset makes the first arm point straight up; the rest follow every 60
        // degrees.
        float a = engine::kPi / 3 * static_cast<float>(i) + engine::kPi / 2;
        Vec3 dir{std::cos(a), std::sin(a), 0};
        // The arm's direction turned 90 degrees within the badge plane; up (0, 1) gives (-1, 0).
        Vec3 side{-dir.y, dir.x, 0};
        addBar(flake, {}, dir * 0.24f, 0.045f, d, ice);
        // Two twigs on each arm, pointing outwards.
        for (float s : {-1.0f, 1.0f}) {
            Vec3 root = dir * 0.14f;
            // Adding equal parts of dir and side sets the twig 45 degrees off the arm. On the
            // upward arm one twig runs from (0, 0.14) to (0.06, 0.2).
            addBar(flake, root, root + (dir + side * s) * 0.06f, 0.035f, d, ice);
        }
        flake.append(meshes::sphere(6, 8), dir * 0.25f, {0.06f, 0.06f, 0.06f}, Color::white());
    }
    // Deeper than the arms (0.08 against 0.05), so it covers the spot where all six bars cross.
    flake.append(meshes::sphere(10, 12), {}, {0.12f, 0.12f, 0.08f}, core);
    return leanBack(std::move(flake));
}

Mesh makeShield() {
    Mesh shield;
    std::vector<Vec3> outline{{-0.2f, 0.22f, 0},   {0.2f, 0.22f, 0},    {0.21f, 0.05f, 0},
                              {0.17f, -0.08f, 0},  {0.09f, -0.19f, 0},  {0, -0.25f, 0},
                              {-0.09f, -0.19f, 0}, {-0.17f, -0.08f, 0}, {-0.21f, 0.05f, 0}};
    shield.append(prism(outline, 0.06f, Color::hex(0xe8eef8)));
    std::vector<Vec3> inner;
    // Shrinking about the origin and lifting by 0.01 leaves a pale border that is uneven: about
    // 0.03 at the top edge and 0.055 at the bottom point.
    for (const Vec3& p : outline) inner.push_back({p.x * 0.82f, p.y * 0.82f + 0.01f, 0});
    // Both prisms are equally deep, so without this shift their front faces would lie in one plane
    // and flicker.
    shield.append(prism(inner, 0.06f, Color::hex(0x2e6bff)), {0, 0, -0.012f});
    // A five-pointed star from two offset triangles' worth of bars.
    std::vector<Vec3> star;
    for (int i = 0; i < 5; ++i) {
        float a = engine::kPi / 2 + 2 * engine::kPi * static_cast<float>(i) / 5;
        star.push_back({0.1f * std::cos(a), 0.02f + 0.1f * std::sin(a), -0.05f});
    }
    // Joining each point to the next but one, in the order 0-2-4-1-3-0, gives the crossing lines
    // of a star; joining neighbours would give a pentagon.
    for (int i = 0; i < 5; ++i)
        addBar(shield, star[static_cast<std::size_t>(i)],
               star[static_cast<std::size_t>((i + 2) % 5)], 0.035f, 0.03f, kGold);
    return leanBack(std::move(shield));
}

Mesh makeNuke() {
    Mesh mesh;
    constexpr Color body = Color::hex(0x5d6b4a);
    constexpr Color band = Color::hex(0xffd23f);
    mesh.append(meshes::cylinder(20), {0, -0.04f, 0}, {0.22f, 0.34f, 0.22f}, body);
    // Centred on the cylinder's top edge at y 0.13, so only the upper half shows, as a dome.
    mesh.append(meshes::sphere(12, 16), {0, 0.13f, 0}, {0.22f, 0.16f, 0.22f}, body);
    mesh.append(meshes::cone(16), {0, 0.25f, 0}, {0.12f, 0.1f, 0.12f}, Color::hex(0xe5334b));
    // The bands are 0.01 wider than the body, which keeps their sides from coinciding with its
    // surface.
    mesh.append(meshes::cylinder(20), {0, 0.04f, 0}, {0.23f, 0.05f, 0.23f}, band);
    mesh.append(meshes::cylinder(20), {0, -0.1f, 0}, {0.23f, 0.03f, 0.23f}, kInk);
    mesh.append(meshes::cone(16), {0, -0.23f, 0}, {0.2f, 0.06f, 0.2f}, body,
                Quat::axisAngle({1, 0, 0}, 180));
    // Four tail fins.
    for (int i = 0; i < 4; ++i) {
        Quat turn = Quat::axisAngle({0, 1, 0}, 45 + 90 * static_cast<float>(i));
        // The same turn moves the fin out and rotates it, so each one points away from the axis.
        // It spans 0.07 to 0.19 from the axis and so starts inside the body, whose radius is 0.11.
        // The 45 degree start keeps the fins off the front.
        mesh.append(meshes::cube(), turn * Vec3{0.13f, -0.22f, 0}, {0.12f, 0.14f, 0.02f}, band,
                    turn);
    }
    // The warning sign on the front: a black disc with a yellow dot.
    addDisc(mesh, {0, 0.04f, -0.112f}, 0.09f, 0.02f, kInk);
    // Fronts step towards the viewer: band -0.115, black disc -0.122, dot -0.127, so none hides
    // the next.
    addDisc(mesh, {0, 0.04f, -0.122f}, 0.035f, 0.01f, band);
    return mesh;
}

Mesh makeWeaponBox() {
    Mesh mesh;
    mesh.append(meshes::bevelledCube(0.06f), {}, {0.5f, 0.42f, 0.5f}, Color::hex(0x7d8a99));
    constexpr Color stripe = Color::hex(0xff8a1f);
    mesh.append(meshes::cube(), {0, 0, 0}, {0.52f, 0.08f, 0.52f}, stripe);
    // Stands 0.01 out of the box's top and bottom. It shares its front and back planes with the
    // other stripe, which does not show because both have one colour.
    mesh.append(meshes::cube(), {0, 0, 0}, {0.08f, 0.44f, 0.52f}, stripe);
    mesh.append(meshes::cube(), {0, 0.23f, 0}, {0.2f, 0.04f, 0.05f}, kInk);
    // The robot's face on the front, so the box tells what it brings.
    mesh.append(meshes::cube(), {0, 0.1f, -0.26f}, {0.2f, 0.12f, 0.02f}, kInk);
    // The eye centres lie just in front of the plate's face at z -0.27, so the eyes bulge out of
    // it.
    for (float side : {-1.0f, 1.0f})
        mesh.append(meshes::sphere(6, 8), {side * 0.05f, 0.1f, -0.275f}, {0.04f, 0.04f, 0.02f},
                    Color::hex(0x49f2ff));
    return mesh;
}

// Stands on y 0 and, unlike the badges and the box, has its face on +z.
Mesh makeRobot() {
    Mesh mesh;
    constexpr Color steel = Color::hex(0xb8c4d2);
    constexpr Color dark = Color::hex(0x3a4452);
    constexpr Color glow = Color::hex(0x49f2ff);
    Mesh box = meshes::bevelledCube(0.04f);
    for (float side : {-1.0f, 1.0f}) {
        mesh.append(box, {side * 0.09f, 0.08f, 0}, {0.1f, 0.16f, 0.12f}, dark);
        mesh.append(box, {side * 0.25f, 0.32f, 0}, {0.07f, 0.2f, 0.08f}, steel,
                    Quat::axisAngle({0, 0, 1}, side * 12));
    }
    // The parts stack upwards: legs to y 0.16, body 0.17 to 0.47, head to 0.67, then the antenna.
    // Changing one height means moving everything above it.
    mesh.append(box, {0, 0.32f, 0}, {0.4f, 0.3f, 0.3f}, steel);
    mesh.append(box, {0, 0.3f, 0.15f}, {0.2f, 0.12f, 0.02f}, Color::hex(0xff8a1f));
    mesh.append(box, {0, 0.57f, 0}, {0.3f, 0.2f, 0.26f}, steel);
    mesh.append(box, {0, 0.58f, 0.13f}, {0.24f, 0.09f, 0.02f}, dark);
    for (float side : {-1.0f, 1.0f})
        mesh.append(meshes::sphere(6, 8), {side * 0.06f, 0.58f, 0.145f}, {0.05f, 0.05f, 0.02f},
                    glow);
    mesh.append(meshes::cylinder(8), {0, 0.72f, 0}, {0.02f, 0.1f, 0.02f}, dark);
    mesh.append(meshes::sphere(8, 10), {0, 0.78f, 0}, {0.06f, 0.06f, 0.06f}, Color::hex(0xe5334b));
    return mesh;
}

}  // namespace

engine::MeshRef coinStackMesh() {
    // Initialising a local static is thread-safe and happens once, so the build cost falls on
    // whoever calls first; the same holds for the functions below.
    static const engine::MeshRef mesh = share(makeCoinStack(), "coin stack");
    return mesh;
}

engine::MeshRef doublePointsMesh() {
    static const engine::MeshRef mesh = share(makeDoublePoints(), "double points");
    return mesh;
}

engine::MeshRef rapidFireMesh() {
    static const engine::MeshRef mesh = share(makeRapidFire(), "rapid fire");
    return mesh;
}

engine::MeshRef snowflakeMesh() {
    static const engine::MeshRef mesh = share(makeSnowflake(), "snowflake");
    return mesh;
}

engine::MeshRef shieldMesh() {
    static const engine::MeshRef mesh = share(makeShield(), "shield");
    return mesh;
}

engine::MeshRef nukeMesh() {
    static const engine::MeshRef mesh = share(makeNuke(), "nuke");
    return mesh;
}

engine::MeshRef weaponBoxMesh() {
    static const engine::MeshRef mesh = share(makeWeaponBox(), "weapon box");
    return mesh;
}

engine::MeshRef robotMesh() {
    static const engine::MeshRef mesh = share(makeRobot(), "robot");
    return mesh;
}

}  // namespace vantor::assets
