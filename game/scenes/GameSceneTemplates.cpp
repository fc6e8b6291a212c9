#include "game/scenes/GameSceneTemplates.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/MeshRenderer.h"
#include "engine/Object.h"
#include "engine/ParticleEffect.h"
#include "engine/RigidBody.h"
#include "engine/SphereCollider.h"
#include "game/actors/BlockController.h"
#include "game/actors/bulletFly.h"
#include "game/actors/enemyController.h"
#include "game/actors/killAfterOneSecond.h"
#include "game/actors/playerController.h"
#include "game/assets/Meshes.h"
#include "game/assets/Sounds.h"
#include "game/data/Playfield.h"
#include "game/scenes/GamePalette.h"

namespace vantor::gameScene {

namespace {

using engine::Color;
using engine::Vec3;

// How a kind sits on its object. An enemy's forward axis points up (see enemyRotation), so
// the trigger box's centre offset and the mesh's lift are along local z. Boxes stay
// axis-aligned in world space: their sizes are world x, y (height) and z.
struct Shape {
    Vec3 boxSize;      // world axes
    float boxLift;     // centre above the object's origin
    float meshBottom;  // where the mesh's lowest point sits, above the origin
    float meshScale;   // of the shared enemy mesh
};

// The figures are drawn larger than their triggers, so they read at a glance on a phone
// screen; the triggers keep the sizes play is tuned for.
constexpr float enemyDrawScale = 1.45f;

Shape shapeOf(int enemyNum) {
    switch (enemyNum) {
        // Rollers come in at height 0.1 on the later levels: their body sits on the block
        // top from there, and the box reaches up to where the bullets fly (1.5).
        case enemyController::kRoller:
            return {{0.8f, 1.6f, 0.8f}, 0.7f, 0.4f, enemyDrawScale};
        case enemyController::kKingBlob:
            return {{0.9f, 1.3f, 0.9f}, 0.35f, -0.33f, 1.25f * enemyDrawScale};
        // The rest hop at rest height 0.8, which puts the block top 0.3 below the origin.
        default:
            return {{0.6f, 1.0f, 0.6f}, 0.3f, -0.3f, enemyDrawScale};
    }
}

// The shared enemy mesh stands along +y and faces +z. Turned a quarter about x, it stands
// along the object's forward axis (world up) and faces the object's -up axis, which is the
// direction the enemy moves in. It is lifted so its lowest point sits at the shape's bottom.
engine::MeshRef orientedEnemyMesh(int enemyNum, const Shape& shape) {
    const engine::Mesh& source = *assets::enemyMesh(enemyNum);
    float lowest = 0;
    for (const engine::Vertex& v : source.vertices) lowest = std::min(lowest, v.position.y);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "enemy" + std::to_string(enemyNum) + " upright";
    float s = shape.meshScale;
    mesh->append(source, {0, 0, shape.meshBottom - lowest * s}, {s, s, s}, Color::white(),
                 engine::Quat::euler(90, 0, 0));
    return mesh;
}

engine::TemplateRef deathEffect(const EnemyKind& kind) {
    Color colour = kind.effectColour;
    auto seed = static_cast<std::uint32_t>(kind.enemyNum * 7919);
    return engine::makeTemplate("Enemy " + std::to_string(kind.enemyNum) + " Burst",
                                [colour, seed](engine::Object& o) {
                                    o.setTag("particle");
                                    auto& burst = o.add<engine::ParticleEffect>();
                                    burst.color = colour;
                                    burst.endColor = {colour.r, colour.g, colour.b, 0};
                                    burst.count = 28;
                                    burst.duration = 0.8f;
                                    burst.speed = 3.5f;
                                    burst.size = 0.14f;
                                    burst.gravity = 5;
                                    burst.seed = seed;
                                    o.add<killAfterOneSecond>();
                                });
}

}  // namespace

const std::array<EnemyKind, 5>& enemyKinds() {
    static const std::array<EnemyKind, 5> kinds{{
        {1, 1, 100, 1.6f, Color::hex(0x3fcf5a)},
        {2, 2, 150, 1.1f, Color::hex(0xe5334b)},
        {enemyController::kDoubleHopper, 2, 250, 1.2f, Color::hex(0x2f7cff)},
        {enemyController::kRoller, 3, 300, 0.9f, Color::hex(0x9aa3ad)},
        {enemyController::kKingBlob, 6, 1000, 1.0f, Color::hex(0xd94cc8)},
    }};
    return kinds;
}

engine::Quat enemyRotation() {
    return engine::Quat::euler(270, 180, 45);
}

EnemyMaterials makeEnemyMaterials() {
    EnemyMaterials m;
    m.normal = engine::makeMaterial("enemy", Color::white());
    m.buff = engine::makeMaterial("golden", Color::hex(0xffd23f));
    m.buff->emission = Color::hex(0x3a2a00);
    m.buff->shininess = 0.8f;
    m.poisoned = engine::makeMaterial("poisoned", Color::hex(0x7dff6a));
    m.slowed = engine::makeMaterial("slowed", Color::hex(0x8fb8ff));
    // Ice: a pale blue with a cold glow that washes any body colour out towards it, glossier
    // and paler than the slowed blue so the two never read alike.
    m.frozen = engine::makeMaterial("frozen", Color::hex(0xa8dcff));
    m.frozen->emission = Color::hex(0x4a7aa0);
    m.frozen->shininess = 1.0f;
    return m;
}

EnemyTrigger enemyTrigger(int enemyNum) {
    Shape shape = shapeOf(enemyNum);
    return {shape.boxSize, {0, 0, shape.boxLift}};
}

engine::TemplateRef enemyTemplate(const EnemyKind& kind, const engine::MaterialRef& material) {
    Shape shape = shapeOf(kind.enemyNum);
    engine::MeshRef mesh = orientedEnemyMesh(kind.enemyNum, shape);
    engine::TemplateRef effect = deathEffect(kind);
    engine::AudioClipRef hop = assets::sound(assets::Sound::EnemyHop);
    engine::AudioClipRef death = assets::sound(assets::Sound::EnemyDeath);
    EnemyTrigger trigger = enemyTrigger(kind.enemyNum);
    auto build = [kind, trigger, mesh, effect, hop, death, material](engine::Object& o) {
        o.setTag("Enemy");
        auto& body = o.add<engine::RigidBody>();
        bool roller = kind.enemyNum == enemyController::kRoller;
        body.mass = roller ? kRollerMass : kEnemyMass;
        body.drag = kEnemyDrag;
        body.useGravity = roller ? kRollerUseGravity : kEnemyUseGravity;
        auto& box = o.add<engine::BoxCollider>();
        box.size = trigger.size;
        box.center = trigger.center;
        auto& renderer = o.add<engine::MeshRenderer>();
        renderer.mesh = mesh;
        renderer.setSharedMaterial(material);
        o.add<engine::AudioSource>();
        // The front end's enemy rig: squash and stretch on hops, the soft shadow, the fall.
        o.add<engine::Animator>().rig = "enemy";
        auto& enemy = o.add<enemyController>();
        enemy.health = kind.health;
        enemy.enemyNum = kind.enemyNum;
        enemy.goldDrop = kind.goldDrop;
        enemy.inputTime = kind.inputTime;
        enemy.jumpSound = hop;
        enemy.deathSound = death;
        enemy.effect = effect;
    };
    return engine::makeTemplate("Enemy " + std::to_string(kind.enemyNum), build, {},
                                enemyRotation());
}

// The character's mesh drawn larger, its feet still at the origin; its trigger stays the size
// play is tuned for.
void addBlockParts(engine::Object& block, int n, const engine::MaterialRef& material) {
    auto& renderer = block.add<engine::MeshRenderer>();
    renderer.mesh = assets::blockMesh();
    renderer.setSharedMaterial(material);
    block.add<engine::BoxCollider>().size = playfield::blockTriggerSize;
    auto& controller = block.add<BlockController>();
    controller.blockNum = n;
    controller.levelColor = gamePalette::levelModeUntouched;
    controller.nextLevelColor = gamePalette::levelModeTouched;
}

engine::MeshRef characterInPlay() {
    static const engine::MeshRef mesh = [] {
        constexpr float s = 1.4f;
        auto scaled = std::make_shared<engine::Mesh>();
        scaled->name = "character in play";
        scaled->append(*assets::characterMesh(), {}, {s, s, s});
        return engine::MeshRef(scaled);
    }();
    return mesh;
}

engine::TemplateRef bulletTemplate() {
    engine::MeshRef mesh = assets::bulletMesh();
    engine::MaterialRef material = engine::makeMaterial("bullet", Color::hex(0xfff3a0));
    material->emission = Color::hex(0xffb020);
    engine::AudioClipRef shot = assets::sound(assets::Sound::Shot);
    auto build = [mesh, material, shot](engine::Object& o) {
        o.setTag("bullet");
        auto& body = o.add<engine::RigidBody>();
        body.useGravity = false;
        body.drag = 0;
        auto& sphere = o.add<engine::SphereCollider>();
        sphere.radius = 0.18f;
        auto& renderer = o.add<engine::MeshRenderer>();
        renderer.mesh = mesh;
        renderer.setSharedMaterial(material);
        auto& source = o.add<engine::AudioSource>();
        source.clip = shot;
        source.volume = 0.5f;
        auto& fly = o.add<bulletFly>();
        fly.speed = bulletSpeed;
        fly.damage = bulletDamage;
    };
    return engine::makeTemplate("Bullet", build);
}

// The character: mass and drag are the actor's own constants. One step of the 300 hop force
// gives dv = 300 * 0.02 / 1 = 6 units per second and, with no drag and no gravity, nothing takes
// it away again, so the body covers the sqrt(2) - 0.05 that ends a hop after 12 steps
// (1.44 units, 0.24 s). With drag d a single push would carry only 6 / (m d) in all.
playerController& addCharacter(engine::Object& player, engine::MaterialRef material) {
    player.setTag("Player");
    auto& renderer = player.add<engine::MeshRenderer>();
    renderer.mesh = characterInPlay();
    renderer.setSharedMaterial(std::move(material));
    auto& body = player.add<engine::RigidBody>();
    body.mass = kPlayerMass;
    body.drag = kPlayerDrag;
    body.useGravity = kPlayerUseGravity;
    auto& trigger = player.add<engine::BoxCollider>();
    trigger.size = {0.5f, 0.8f, 0.5f};
    trigger.center = {0, 0.4f, 0};
    player.add<engine::Animator>().rig = "character";
    auto& controller = player.add<playerController>();
    controller.MeshRenderer = &renderer;
    return controller;
}

}  // namespace vantor::gameScene
