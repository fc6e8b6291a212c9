#include <algorithm>
#include <array>
#include <string>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleEffect.h"
#include "engine/RigidBody.h"
#include "game/actors/basicEnemy.h"
#include "game/actors/boundaryDestroy.h"
#include "game/actors/killAfterOneSecond.h"
#include "game/actors/playerController.h"
#include "game/assets/Meshes.h"
#include "game/assets/Sounds.h"
#include "game/assets/Sprites.h"
#include "game/data/Playfield.h"
#include "game/scenes/GameCamera.h"
#include "game/scenes/GamePalette.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/GameSceneTemplates.h"
#include "game/scenes/ShellScenes.h"
#include "game/scenes/ShellUi.h"
#include "game/scenes/UiBuild.h"
#include "game/scenes/UiPalette.h"
#include "game/shell/muteIfMuted.h"
#include "game/tutorial/tutorialController.h"

namespace vantor {

namespace {

using namespace uiPalette;

using engine::Color;
using engine::Object;
using engine::Vec2;
using engine::Vec3;

// The character starts on block 5, on the down-right diagonal through block 14: the four
// prompted hops bring it back there facing down-right, so its bullets fly at the targets.
constexpr int startBlock = 5;

constexpr std::array<const char*, 9> lessonTexts{{
    "Welcome to Vantor!\nLet's learn to hop.",
    "Touch the bottom left\n(or press Down)\nto hop down-left",
    "Now the top right\n(or press Up)\nto hop up-right",
    "Next the top left\n(or press Left)\nto hop up-left",
    "And the bottom right\n(or press Right)\nto hop down-right",
    "You shoot on your own,\nthe way you are facing",
    "Turn to face enemies\nand shoot them down!",
    "Land on every block to colour it.\nClear the field to beat the level!",
    "You're ready!\nTouch anywhere to play",
}};

void buildCamera(engine::World& world) {
    gameCamera::build(world, "Tutorial Camera", shellUi::backgroundColour);
    buildScenery(world);
}

// The fifteen blocks; with no game controller in this scene they only take their colour.
void buildBlocks(engine::World& world) {
    engine::MaterialRef material = engine::makeMaterial("block", gamePalette::levelModeUntouched);
    for (int n = 1; n <= playfield::blockCount; ++n) {
        world.create("Block " + std::to_string(n), [&](Object& block) {
            block.transform().setPosition(playfield::blockCentre(n));
            gameScene::addBlockParts(block, n, material);
        });
    }
}

Object& buildCharacter(engine::World& world, tutorialController& lesson) {
    Vec3 start = playfield::blockCentre(startBlock);
    return world.create("Player", [&](Object& player) {
        player.transform().setPosition({start.x, playfield::blockTop, start.z});
        player.transform().setRotation(engine::Quat::yaw(playfield::startHeading));
        playerController& controller =
            gameScene::addCharacter(player, engine::makeMaterial("player", Color::white()));
        controller.isTutorial = true;
        controller.tutorial = &lesson;
    });
}

// The target: a plain blob that bullets pop, with a green burst.
engine::TemplateRef targetTemplate() {
    // Drawn at the size enemies have in play, lowered so that, spawned at height 1, its lowest
    // point rests on the block top.
    constexpr float drawScale = 1.45f;
    const engine::Mesh& blob = *assets::enemyMesh(1);
    float lowest = 0;
    for (const engine::Vertex& v : blob.vertices) lowest = std::min(lowest, v.position.y);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "tutorial target";
    mesh->append(blob, {0, playfield::blockTop - 1 - lowest * drawScale, 0},
                 {drawScale, drawScale, drawScale});
    engine::MaterialRef material = engine::makeMaterial("target", Color::white());
    engine::TemplateRef burst = engine::makeTemplate("Target Burst", [](Object& o) {
        o.setTag("particle");
        auto& effect = o.add<engine::ParticleEffect>();
        effect.color = Color::hex(0x3fcf5a);
        effect.endColor = {0.25f, 0.8f, 0.35f, 0};
        effect.count = 28;
        effect.duration = 0.8f;
        effect.speed = 3.5f;
        effect.size = 0.14f;
        effect.gravity = 5;
        o.add<killAfterOneSecond>();
    });
    engine::MeshRef shared = mesh;
    return engine::makeTemplate("Target", [shared, material, burst](Object& o) {
        o.setTag("Enemy");
        auto& body = o.add<engine::RigidBody>();
        body.isKinematic = true;
        body.useGravity = false;
        // Reaches up to the bullets' height (1.5).
        o.add<engine::BoxCollider>().size = {0.6f, 1.2f, 0.6f};
        auto& renderer = o.add<engine::MeshRenderer>();
        renderer.mesh = shared;
        renderer.setSharedMaterial(material);
        o.add<basicEnemy>().effect = burst;
    });
}

void buildBoundaryAndMusic(engine::World& world) {
    world.create("Boundary", [](Object& o) {
        o.transform().setPosition(playfield::boundaryCentre);
        o.add<engine::BoxCollider>().size = playfield::boundarySize;
        o.add<boundaryDestroy>();
    });
    world.create("Tutorial Music", [](Object& o) {
        auto& music = o.add<engine::AudioSource>();
        music.clip = assets::musicTrack();
        music.loop = true;
        music.volume = 0.5f;
        music.playOnStart = true;
        o.add<muteIfMuted>();
    });
}

// A ring at the middle of its quarter of the window; the top ones sit a little lower, clear of
// the instruction texts above them.
engine::Image& cornerPrompt(engine::World& world, Object& canvas, const char* name,
                            Vec2 quarterMiddle) {
    Vec2 nudge{0, quarterMiddle.y > 0.5f ? -90.0f : 0.0f};
    engine::Image& image = ui::image(world, canvas, name, {quarterMiddle, nudge, {240, 240}},
                                     Color::hex(0xffe14d, 0.9f));
    image.sprite = assets::tapSprite();
    // Hidden until the lesson asks for its hop, so no frame ever shows it early.
    image.object().setActive(false);
    return image;
}

void buildCanvas(engine::World& world, tutorialController& lesson) {
    // Filling the window, so the prompts follow its quarters and the skip button its corner.
    Object& canvas = ui::canvas(world, "Tutorial Canvas", 0, true);
    for (std::size_t i = 0; i < lessonTexts.size(); ++i) {
        engine::Text& text = ui::label(world, canvas, "Tutorial Text " + std::to_string(i),
                                       lessonTexts[i], {top, {0, -170}, {1040, 240}, top},
                                       {56, Color::white(), engine::TextAlign::Center, true});
        // Only the welcome is on show from the start.
        text.object().setActive(i == 0);
        lesson.tutTexts.push_back(&text);
    }
    // Each prompt sits in the middle of its quarter of the screen.
    lesson.botLeft = &cornerPrompt(world, canvas, "Prompt Bottom Left", {0.25f, 0.25f});
    lesson.topRight = &cornerPrompt(world, canvas, "Prompt Top Right", {0.75f, 0.75f});
    lesson.topLeft = &cornerPrompt(world, canvas, "Prompt Top Left", {0.25f, 0.75f});
    lesson.botRight = &cornerPrompt(world, canvas, "Prompt Bottom Right", {0.75f, 0.25f});
    engine::Button& skip =
        ui::button(world, canvas, "Skip Tutorial Button", "Skip",
                   {topRight, {-40, -40}, {220, 110}, topRight}, shellUi::menuColour);
    ui::onClick(skip, lesson, [](tutorialController& t) { t.finishTutorial(); });
}

}  // namespace

// The tutorial: the playfield with the character in tutorial mode, the lesson's texts and
// corner prompts, and the lesson itself, which ends by opening the game.
void buildTutorialScene(engine::World& world) {
    buildCamera(world);
    buildBlocks(world);
    buildBoundaryAndMusic(world);
    Object& controllerObject = world.create("Tutorial Controller");
    // Targets are spawned with this rotation: facing the viewer.
    controllerObject.transform().setRotation(engine::Quat::yaw(180));
    auto& lesson = controllerObject.add<tutorialController>();
    lesson.bullet = gameScene::bulletTemplate();
    lesson.basicEnemy = targetTemplate();
    lesson.player = &buildCharacter(world, lesson);
    buildCanvas(world, lesson);
}

}  // namespace vantor
