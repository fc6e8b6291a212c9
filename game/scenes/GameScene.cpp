#include "game/scenes/GameScene.h"

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/MeshRenderer.h"
#include "engine/Object.h"
#include "engine/RigidBody.h"
#include "engine/World.h"
#include "game/actors/BlockController.h"
#include "game/actors/boundaryDestroy.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/assets/Meshes.h"
#include "game/assets/Sounds.h"
#include "game/data/Playfield.h"
#include "game/gameplay/EffectTimeLeft.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/PointsPopups.h"
#include "game/scenes/GameCamera.h"
#include "game/scenes/GamePalette.h"
#include "game/scenes/GameSceneTemplates.h"
#include "game/scenes/GameSceneUi.h"
#include "game/scenes/OnlineUi.h"
#include "game/scenes/PauseUi.h"
#include "game/scenes/PickupTemplates.h"
#include "game/shell/muteIfMuted.h"

namespace vantor {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec3;

constexpr Color skyColour = Color::hex(0x141b2d);

// The playfield: one object tagged "platform" whose trigger covers the blocks' top (the nuke
// lands on it), holding the fifteen blocks as children.
std::vector<Object*> buildPlayfield(engine::World& world) {
    Object& playfield = world.create("Playfield");
    playfield.setTag("platform");
    auto& surface = playfield.add<engine::BoxCollider>();
    surface.size = {playfield::maxX - playfield::minX, playfield::blockSide,
                    playfield::maxZ - playfield::minZ};
    surface.center = {0, playfield::blockCentreY, playfield::middleZ};

    // Every block starts from one scene material; each takes its own copy when created.
    engine::MaterialRef material = engine::makeMaterial("block", gamePalette::levelModeUntouched);
    std::vector<Object*> blocks;
    for (int n = 1; n <= playfield::blockCount; ++n) {
        Object& block = world.create("Block " + std::to_string(n));
        block.transform().setParent(&playfield, false);
        block.transform().setLocalPosition(playfield::blockCentre(n));
        gameScene::addBlockParts(block, n, material);
        blocks.push_back(&block);
    }
    return blocks;
}

// Shown by the controller when the teleporter ability is owned: the ring on block 13 where a
// character falling off past the apex comes back in.
Object& buildPortal(engine::World& world) {
    Object& portal = world.create("Teleporter Portal");
    portal.transform().setPosition({0, playfield::blockTop + 0.02f, playfield::teleportArrivalZ});
    portal.transform().setLocalScale({0.8f, 1, 0.8f});
    auto& renderer = portal.add<engine::MeshRenderer>();
    renderer.mesh = assets::portalMesh();
    auto glow = engine::makeMaterial("portal", Color::white());
    glow->emission = Color::hex(0x203060);
    renderer.setSharedMaterial(glow);
    return portal;
}

Object& buildCharacter(engine::World& world, const engine::MaterialRef& playerMat,
                       const engine::TemplateRef& bullet) {
    Object& player = world.create("Player");
    player.transform().setPosition(playfield::startPosition);
    player.transform().setRotation(engine::Quat::yaw(playfield::startHeading));
    playerController& controller = gameScene::addCharacter(player, playerMat);
    controller.bullet = bullet;
    // The end of each idle cycle lets the controller pick the next idle variant.
    engine::Ref<playerController> idler = &controller;
    player.get<engine::Animator>()->addEventListener([idler](const std::string& event) {
        if (event == "IdleFinished" && idler) idler->IdleFinished();
    });
    return player;
}

// Bullets always go when they leave; enemies and the character only well off the playfield.
void buildBoundary(engine::World& world) {
    Object& boundary = world.create("Boundary");
    boundary.transform().setPosition(playfield::boundaryCentre);
    auto& volume = boundary.add<engine::BoxCollider>();
    volume.size = playfield::boundarySize;
    boundary.add<boundaryDestroy>();
}

// The shared source for one-shot effect sounds; it follows the sound switch, since some of
// its callers play on it without looking at "volume" themselves.
void buildSharedAudio(engine::World& world) {
    Object& audio = world.create("Audio");
    audio.setTag("audio");
    audio.add<engine::AudioSource>();
    audio.add<muteIfMuted>();
}

void fillTemplates(GameController& gc, const gameScene::EnemyMaterials& looks) {
    const auto& kinds = gameScene::enemyKinds();
    gc.scene.enemy1 = gameScene::enemyTemplate(kinds[0], looks.normal);
    gc.scene.enemy2 = gameScene::enemyTemplate(kinds[1], looks.normal);
    gc.scene.enemy3 = gameScene::enemyTemplate(kinds[2], looks.normal);
    gc.scene.enemy4 = gameScene::enemyTemplate(kinds[3], looks.normal);
    gc.scene.enemy5 = gameScene::enemyTemplate(kinds[4], looks.normal);
    gc.scene.buffColor = looks.buff;
    gc.scene.poisonedColor = looks.poisoned;
    gc.scene.slowedColor = looks.slowed;
    gc.scene.frozenColor = looks.frozen;
}

void fillUi(GameController& gc, const gameScene::GameUi& ui) {
    gc.labels.scoreText = ui.scoreText;
    gc.labels.goldText = ui.goldText;
    gc.labels.levelText = ui.levelText;
    gc.labels.highScoreText = ui.highScoreText;
    gc.labels.multiplierText = ui.multiplierText;
    gc.labels.rapidFireText = ui.rapidFireText;
    gc.labels.freezeText = ui.freezeText;
    gc.labels.invText = ui.invText;
    gc.labels.lifeImages = ui.hearts;
    gc.labels.ready = ui.ready;
    gc.labels.go = ui.go;
    gc.scene.restartButton = ui.restartButton;
    gc.scene.menuButton = ui.menuButton;
    gc.tutorial.tutorialRoot = ui.tutorialRoot;
    gc.tutorial.tutorialText = ui.tutorialText;
}

void fillSounds(GameController& gc) {
    gc.scene.playerDeathSound = assets::sound(assets::Sound::PlayerDeath);
    gc.scene.collectSound = assets::sound(assets::Sound::Pickup);
    gc.scene.levelUpSound = assets::sound(assets::Sound::LevelUp);
    gc.scene.BGM = assets::musicTrack();
}

}  // namespace

// Scenery only: no colliders, so play never meets it. The sky behind is the camera's gradient,
// which fills any window; the pillars far below give it depth.
void buildScenery(engine::World& world) {
    auto piece = [&](const char* name, engine::MeshRef mesh) {
        engine::Object& o = world.create(name);
        auto& renderer = o.add<engine::MeshRenderer>();
        renderer.mesh = std::move(mesh);
        renderer.setSharedMaterial(engine::makeMaterial(name, Color::white()));
    };
    piece("Pedestal", assets::pedestalMesh());
    piece("Backdrop", assets::backdropMesh());
}

void buildGameScene(engine::World& world) {
    // Only the hopping enemies use gravity here; theirs turns each hop into an arc.
    world.physics().gravity = {0, -kHopGravity, 0};
    gameCamera::build(world, "Main Camera", skyColour);
    buildScenery(world);
    std::vector<Object*> blocks = buildPlayfield(world);
    Object& portal = buildPortal(world);

    engine::MaterialRef playerMat = engine::makeMaterial("player", Color::white());
    Object& player = buildCharacter(world, playerMat, gameScene::bulletTemplate());
    buildBoundary(world);
    buildSharedAudio(world);

    // The controller: its rotation is the one enemies spawn with; its two audio sources are
    // the effects (first) and the music (second).
    Object& object = world.create("Game Controller");
    object.setTag("GameController");
    object.transform().setRotation(gameScene::enemyRotation());
    object.add<engine::AudioSource>();
    auto& music = object.add<engine::AudioSource>();
    music.loop = true;
    auto& gc = object.add<GameController>();

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        gc.scene.blocks[i] = blocks[i];
        blocks[i]->get<BlockController>()->gameController = &object;
    }
    gc.scene.player = &player;
    player.get<playerController>()->gc = &gc;
    gc.scene.userPortal = &portal;
    gc.scene.playerMat = playerMat;
    gc.scene.blockColors = gamePalette::blockPalette();
    gc.scene.startingPos = playfield::startPosition;
    fillTemplates(gc, gameScene::makeEnemyMaterials());
    gameScene::giveItemTemplates(gc.scene);
    fillSounds(gc);
    gameScene::GameUi ui = gameScene::buildGameUi(world);
    fillUi(gc, ui);
    for (EffectTimeLeft* timeLeft : world.findComponents<EffectTimeLeft>())
        timeLeft->controller = &gc;
    world.create("Points Popups", [&](Object& o) {
        auto& popups = o.add<PointsPopups>();
        popups.controller = &gc;
        popups.labels = ui.points;
    });
    gameScene::addPauseUi(world);
    // The leaderboard the game end shows, and its message box (OnlineUi).
    onlineUi::buildGameOnline(world, gc);
}

}  // namespace vantor
