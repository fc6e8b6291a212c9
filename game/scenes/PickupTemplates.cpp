/*
 * Builds the templates from which pickups, the robot and their blasts are created. A builder
 * prepares the meshes, materials, sounds and nested templates once, and its setup function
 * captures them, so the instances share them. Most setup functions start with addItemBody for the
 * tag, look and trigger, then add the component that gives the item its behaviour. Nested
 * templates are built before their owner: the weapon box holds the robot, the robot holds its
 * blast, and the nuke holds its own. giveItemTemplates finally copies the set of seven into the
 * controller's wiring.
 */
#include "game/scenes/PickupTemplates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/Animator.h"
#include "engine/BoxCollider.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Object.h"
#include "engine/ParticleEffect.h"
#include "engine/RigidBody.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/actors/freezePowerUp.h"
#include "game/actors/goldCoins.h"
#include "game/actors/invincibilityActivate.h"
#include "game/actors/killAfterOneSecond.h"
#include "game/actors/nukeController.h"
#include "game/actors/robo3controller.h"
#include "game/actors/rotator.h"
#include "game/actors/weaponBox.h"
#include "game/assets/PickupMeshes.h"
#include "game/assets/Sounds.h"
#include "game/data/Playfield.h"
#include "game/gameplay/GameSceneWiring.h"

namespace vantor::gameScene {

namespace {

using engine::Color;
using engine::Vec3;

// Items glow a little, so they stand out from the blocks under any lighting.
engine::MaterialRef itemMaterial(const std::string& name, Color glow) {
    engine::MaterialRef material = engine::makeMaterial(name, Color::white());
    material->emission = glow;
    material->shininess = 0.6f;
    return material;
}

// A mesh moved up by `lift`, so that an item spawned at its height sits on the block top.
engine::MeshRef lifted(const engine::MeshRef& mesh, float lift) {
    // The vertices go into a new mesh, so the one passed in, which others may share, stays as it
    // was. A negative lift lowers the copy, as robotTemplate does with -0.3.
    auto moved = std::make_shared<engine::Mesh>();
    moved->name = mesh->name + " lifted";
    moved->append(*mesh, {0, lift, 0});
    return moved;
}

// An item drawn `factor` times its modelled size, its lowest point where it was, so that it
// reads at phone sizes. Only the look grows: the item's trigger keeps its size, and with it
// what the character touches.
engine::MeshRef enlarged(const engine::MeshRef& mesh, float factor = 1.6f) {
    // An empty mesh counts as having its bottom at 0, since front() may not be called on an empty
    // vector.
    float bottom = mesh->vertices.empty() ? 0 : mesh->vertices.front().position.y;
    for (const engine::Vertex& v : mesh->vertices) bottom = std::min(bottom, v.position.y);
    auto big = std::make_shared<engine::Mesh>();
    big->name = mesh->name + " enlarged";
    // Scaling about the origin moves the lowest point from bottom to bottom * factor, and the
    // offset takes it back. With a bottom of -0.2 and a factor of 1.6 it would land at -0.32; the
    // offset of +0.12 returns it to -0.2.
    big->append(*mesh, {0, bottom * (1 - factor), 0}, {factor, factor, factor});
    return big;
}

// The parts every item shares: its tag, its look and a trigger the character's feet reach.
void addItemBody(engine::Object& o, const engine::MeshRef& mesh,
                 const engine::MaterialRef& material, Vec3 trigger = {0.5f, 0.5f, 0.5f}) {
    o.setTag("powerUp");
    auto& renderer = o.add<engine::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.setSharedMaterial(material);
    // The box starts with its default centre. Templates that need it elsewhere fetch this collider
    // afterwards, so they have to call addItemBody first.
    o.add<engine::BoxCollider>().size = trigger;
}

// Adds a particle effect that fades to a darker, fully transparent shade: each colour channel ends
// at 0.4 of its start, so a red of 1 ends at 0.4. The effect is returned so that a caller can
// change what the parameters leave out, as the nuke blast does with gravity.
engine::ParticleEffect& burst(engine::Object& o, Color colour, int count, float speed, float size,
                              float duration, std::uint32_t seed) {
    auto& effect = o.add<engine::ParticleEffect>();
    effect.color = colour;
    effect.endColor = {colour.r * 0.4f, colour.g * 0.4f, colour.b * 0.4f, 0};
    effect.count = count;
    effect.speed = speed;
    effect.size = size;
    effect.duration = duration;
    effect.gravity = 3;
    effect.seed = seed;
    return effect;
}

// The effect handed to the robot's controller. It is tagged "particle" instead of "powerUp", so
// code that looks for items by tag does not find it.
engine::TemplateRef robotBlastTemplate() {
    return engine::makeTemplate("Robot Blast", [](engine::Object& o) {
        o.setTag("particle");
        burst(o, Color::hex(0xffa030), 40, 4.5f, 0.16f, 0.8f, 4271);
        o.add<killAfterOneSecond>();
    });
}

// For pickups whose component needs no values set: the type parameter alone decides the behaviour,
// and the name serves both the template and its material.
template <class Pickup>
engine::TemplateRef simpleItem(const std::string& name, engine::MeshRef model, Color glow) {
    engine::MeshRef mesh = enlarged(model);
    engine::MaterialRef material = itemMaterial(name, glow);
    return engine::makeTemplate(name, [mesh, material](engine::Object& o) {
        addItemBody(o, mesh, material);
        o.add<Pickup>();
    });
}

// A circling pickup of the given item and timed effect.
engine::TemplateRef circlingItem(const std::string& name, engine::MeshRef model, Color glow,
                                 spawnRules::ItemKind item, TimedEffect effect) {
    engine::MeshRef mesh = enlarged(model);
    engine::MaterialRef material = itemMaterial(name, glow);
    return engine::makeTemplate(name, [mesh, material, item, effect](engine::Object& o) {
        addItemBody(o, mesh, material);
        // One component type serves both circling pickups; these two values are what tell double
        // points from rapid fire.
        auto& pickup = o.add<rotator>();
        pickup.item = item;
        pickup.effect = effect;
    });
}

engine::TemplateRef goldCoinsTemplate() {
    engine::MeshRef mesh = enlarged(assets::coinStackMesh());
    engine::MaterialRef material = itemMaterial("Gold Coins", Color::hex(0x2a1c00));
    engine::AudioClipRef collect = assets::sound(assets::Sound::Pickup);
    return engine::makeTemplate("Gold Coins", [mesh, material, collect](engine::Object& o) {
        addItemBody(o, mesh, material, {0.5f, 0.4f, 0.5f});
        // A box 0.4 tall with its centre at 0.2 reaches from 0 to 0.4, so the trigger stands on
        // the item's origin instead of being half below it.
        o.get<engine::BoxCollider>()->center = {0, 0.2f, 0};
        o.add<goldCoins>().collect = collect;
    });
}

engine::TemplateRef nukeTemplate() {
    // The lift survives the enlargement unscaled, because enlarged keeps the lowest point where it
    // finds it: the nuke ends up 0.16 higher, not 0.16 * 1.6.
    engine::MeshRef mesh = enlarged(lifted(assets::nukeMesh(), 0.16f));
    engine::MaterialRef material = itemMaterial("Nuke", Color::hex(0x101008));
    engine::TemplateRef effect = nukeBlastTemplate();
    engine::AudioClipRef boom = assets::sound(assets::Sound::Blast);
    return engine::makeTemplate("Nuke", [mesh, material, effect, boom](engine::Object& o) {
        addItemBody(o, mesh, material, {0.3f, 0.5f, 0.3f});
        // The box is 0.5 tall, so with its centre at 0.05 it reaches from -0.2 to 0.3 around the
        // origin.
        o.get<engine::BoxCollider>()->center = {0, 0.05f, 0};
        auto& body = o.add<engine::RigidBody>();
        // Without gravity or drag the nuke neither falls nor slows down by itself; its motion is
        // left to what drives the body.
        body.useGravity = false;
        body.drag = 0;
        auto& nuke = o.add<nukeController>();
        nuke.effect = effect;
        nuke.boom = boom;
        // The exhaust at the tail: a stream of fire turning to smoke.
        engine::Object& trail = o.world().create("Nuke Trail");
        // As a child, the trail follows the nuke. Its local position is set after parenting, so
        // the -0.12 is measured from the nuke and not from the world's origin.
        trail.transform().setParent(&o, false);
        trail.transform().setLocalPosition({0, -0.12f, 0});
        auto& smoke = trail.add<engine::ParticleEffect>();
        // The stream repeats once it runs, but it does not start with the object: something has to
        // set it going.
        smoke.loop = true;
        smoke.playOnStart = false;
        smoke.color = Color::hex(0xffb040);
        smoke.endColor = {0.5f, 0.5f, 0.55f, 0};
        smoke.count = 45;
        smoke.duration = 0.7f;
        smoke.speed = 0.6f;
        smoke.size = 0.12f;
        smoke.gravity = 2.5f;
        smoke.seed = 911;
    });
}

engine::TemplateRef weaponBoxTemplate() {
    engine::MeshRef mesh = enlarged(lifted(assets::weaponBoxMesh(), 0.04f));
    engine::MaterialRef material = itemMaterial("Weapon Box", Color::hex(0x0c0c10));
    // Built once here and captured, so opening a box needs no new robot mesh or material.
    engine::TemplateRef robot = robotTemplate();
    return engine::makeTemplate("Weapon Box", [mesh, material, robot](engine::Object& o) {
        addItemBody(o, mesh, material);
        o.add<weaponBox>().robot = robot;
    });
}

}  // namespace

// Two bursts in one object: a bright flash on the root and a slower, larger-grained smoke on a
// child, which belongs to the root and goes with it. Both replace the gravity of 3 that burst
// sets; the flash falls more gently at 2, and the smoke's -1 makes it drift upwards.
engine::TemplateRef nukeBlastTemplate() {
    // Placed over the middle of the playfield, where the whole field sees it.
    Vec3 centre{0, playfield::blockTop + 0.3f, playfield::middleZ};
    return engine::makeTemplate(
        "Nuke Blast",
        [](engine::Object& o) {
            o.setTag("particle");
            burst(o, Color::hex(0xfff0a0), 160, 8, 0.32f, 1.4f, 1337).gravity = 2;
            engine::Object& smoke = o.world().create("Nuke Blast Smoke");
            smoke.transform().setParent(&o, false);
            burst(smoke, Color::hex(0xff5a1f), 90, 4, 0.45f, 1.8f, 7331).gravity = -1;
            o.add<killAfterOneSecond>();
        },
        centre);
}

// The robot goes through addItemBody too, so it carries the same "powerUp" tag as the items. Its
// mesh is lowered but not enlarged, and its trigger is taller than the items' default, 0.8 against
// 0.5.
engine::TemplateRef robotTemplate() {
    engine::MeshRef mesh = lifted(assets::robotMesh(), -0.3f);
    engine::MaterialRef material = itemMaterial("Robot", Color::hex(0x080c10));
    engine::TemplateRef effect = robotBlastTemplate();
    return engine::makeTemplate("Robot", [mesh, material, effect](engine::Object& o) {
        addItemBody(o, mesh, material, {0.5f, 0.8f, 0.5f});
        auto& body = o.add<engine::RigidBody>();
        body.mass = robotMass;
        body.useGravity = false;
        body.drag = 0;
        o.add<engine::Animator>().rig = "enemy";
        auto& robot = o.add<robo3controller>();
        robot.effect = effect;
        robot.inputTime = robotInputTime;
    });
}

// Each call builds a fresh set, including the nested blast and robot templates, so it is meant for
// setting up a scene and not for each spawn.
ItemTemplates itemTemplates() {
    ItemTemplates t;
    t.multiplierObj =
        circlingItem("Double Points", assets::doublePointsMesh(), Color::hex(0x301400),
                     spawnRules::ItemKind::doublePoints, TimedEffect::Multiplier);
    t.rapidFire = circlingItem("Rapid Fire", assets::rapidFireMesh(), Color::hex(0x300808),
                               spawnRules::ItemKind::rapidFire, TimedEffect::RapidFire);
    t.nukeObj = nukeTemplate();
    t.freezeObj =
        simpleItem<freezePowerUp>("Freeze", assets::snowflakeMesh(), Color::hex(0x10303a));
    t.goldCoinsObj = goldCoinsTemplate();
    t.invObj = simpleItem<invincibilityActivate>(
        "Invincibility", lifted(assets::shieldMesh(), 0.1f), Color::hex(0x0a1430));
    t.weaponBox = weaponBoxTemplate();
    return t;
}

// The fields are copied one by one, so a new item needs a field in both structures, a builder in
// itemTemplates and a line here; without that line the wiring's field keeps its earlier value.
void giveItemTemplates(GameSceneWiring& scene) {
    ItemTemplates t = itemTemplates();
    scene.multiplierObj = t.multiplierObj;
    scene.rapidFire = t.rapidFire;
    scene.nukeObj = t.nukeObj;
    scene.freezeObj = t.freezeObj;
    scene.goldCoinsObj = t.goldCoinsObj;
    scene.invObj = t.invObj;
    scene.weaponBox = t.weaponBox;
}

}  // namespace vantor::gameScene
