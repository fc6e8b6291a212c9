/*
 * Fills the given world with one fixed scene whose shapes, colours and positions are all set in
 * code. Each object is set up inside the lambda passed to World::create; the solid ones get their
 * mesh and material through addMesh, and the UI elements are hung under their canvas once they
 * exist.
 */
#include "DemoScene.h"

#include <memory>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleEffect.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace vantor::app {

namespace {

using engine::Color;
using engine::Vec3;

// Each call moves its mesh into a new shared, constant one, so the blocks do not share a mesh even
// though they look alike. The material is made from the object's name and the colour.
void addMesh(engine::Object& o, engine::Mesh mesh, Color color) {
    auto& r = o.add<engine::MeshRenderer>();
    r.mesh = std::make_shared<const engine::Mesh>(std::move(mesh));
    r.setSharedMaterial(engine::makeMaterial(o.name(), color));
}

void addUi(engine::World& world) {
    auto& canvas = world.create("Canvas", [](engine::Object& o) { o.add<engine::Canvas>(); });
    auto& title = world.create("Title", [](engine::Object& o) {
        auto& r = o.add<engine::UiRect>();
        // Anchor and pivot are the same point, (0.5, 1) here and (0.5, 0) for the button, so the
        // offsets of -80 and 120 each move the element inwards from its own edge.
        r.anchorMin = r.anchorMax = {0.5f, 1};
        r.pivot = {0.5f, 1};
        r.offset = {0, -80};
        r.size = {900, 160};
        auto& t = o.add<engine::Text>();
        t.text = "Score 1250";
        t.fontSize = 90;
        t.bold = true;
        t.outline = true;
    });
    title.transform().setParent(&canvas, false);
    auto& button = world.create("Button", [](engine::Object& o) {
        auto& r = o.add<engine::UiRect>();
        r.anchorMin = r.anchorMax = {0.5f, 0};
        r.pivot = {0.5f, 0};
        r.offset = {0, 120};
        r.size = {520, 160};
        auto& image = o.add<engine::Image>();
        image.color = Color::hex(0xff7a3d);
        image.cornerRadius = 40;
        o.add<engine::Button>();
        auto& t = o.add<engine::Text>();
        t.text = "Play";
        t.fontSize = 72;
        t.bold = true;
    });
    button.transform().setParent(&canvas, false);
}

}  // namespace

void buildDemoScene(engine::World& world) {
    world.create("Camera", [](engine::Object& o) {
        auto& c = o.add<engine::Camera>();
        c.background = Color::hex(0x5b8fc7);
        c.fieldOfView = 45;
        o.transform().setPosition({0, 12.5f, -7.5f});
        o.transform().setRotation(engine::Quat::euler(55, 0, 0));
    });
    const Color palette[] = {Color::hex(0x7d8aa6), Color::hex(0xffc83d)};
    int n = 0;
    for (int row = 0; row < 5; ++row)
        for (int k = 0; k <= row; ++k, ++n) {
            // Row r holds r + 1 blocks, 2 apart and centred on x = 0: row 2 gives x = -2, 0 and 2
            // at z = 1. The five rows make 15 blocks, all at height 0, and later rows lie nearer
            // the camera.
            Vec3 at{float(-row + 2 * k), 0, float(3 - row)};
            world.create("Block", [&](engine::Object& o) {
                o.transform().setPosition(at);
                // The comparison serves as the index, true being 1: n runs on across the rows, so
                // blocks 0, 3, 6, 9 and 12 take the second colour and the other ten the first.
                addMesh(o, engine::meshes::bevelledCube(0.08f), palette[n % 3 == 0]);
            });
        }
    world.create("Player", [](engine::Object& o) {
        o.setTag("Player");
        // Same x and z as the single block of row 0, raised above it. The enemy and the sparkle
        // likewise stand over the two end blocks of row 2, so a change to the grid formula must
        // move all three.
        o.transform().setPosition({0, 0.85f, 3});
        o.transform().setLocalScale({0.7f, 0.7f, 0.7f});
        addMesh(o, engine::meshes::bevelledCube(0.2f), Color::hex(0xff5a8a));
        o.add<engine::Animator>().rig = "character";
    });
    world.create("Enemy", [](engine::Object& o) {
        o.setTag("Enemy");
        o.transform().setPosition({-2, 0.8f, 1});
        o.transform().setLocalScale({0.6f, 0.6f, 0.6f});
        addMesh(o, engine::meshes::sphere(12, 16), Color::hex(0x7b4dff));
        o.add<engine::Animator>().rig = "enemy";
    });
    world.create("Sparkle", [](engine::Object& o) {
        o.transform().setPosition({2, 0.6f, 1});
        auto& p = o.add<engine::ParticleEffect>();
        p.loop = true;
        p.color = Color::hex(0xfff07a);
        p.count = 30;
        p.speed = 1.5f;
        p.gravity = 1;
    });
    addUi(world);
}

}  // namespace vantor::app
