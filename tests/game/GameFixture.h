#pragma once
// The game scene as the app builds it (registerScenes, then the game's build index), with
// first-run saved data and no in-game tutorial prompts. The fixture finds the scene's parts
// through the controller's named parts. Tests start a game, then drive the controller directly
// or through the actors, one frame (one physics step) at a time.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "game/actors/BlockController.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/data/Abilities.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/Playfield.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/SpawnRules.h"
#include "game/scenes/GamePalette.h"
#include "game/scenes/GameSceneTemplates.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/titleMenuDataSender.h"
#include "headless/HeadlessRunner.h"

namespace gametest {

using vantor::GameController;
using vantor::GameMode;

class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(std::uint64_t seed = 7) : world(engine::WorldSettings{seed}) {
        vantor::firstRunSetup(world.prefs());
        world.prefs().setInt("TutorialStep", 1);
        vantor::registerScenes(world);
    }

    // Loads the game scene in `mode` and finds its parts; the game starts with the first frame.
    void loadGame(GameMode mode = GameMode::defaultMode) {
        if (!vantor::titleMenuDataSender::Instance(world))
            world.create("mode holder",
                         [](engine::Object& o) { o.add<vantor::titleMenuDataSender>(); });
        vantor::titleMenuDataSender::Instance(world)->currentGameMode = mode;
        ASSERT_TRUE(world.loadSceneNow(vantor::sceneIndex::game));
        findParts();
        ASSERT_TRUE(gc);
    }
    // Loads the game scene in `mode` and runs its first frame (the game starts).
    void startGame(GameMode mode = GameMode::defaultMode) {
        loadGame(mode);
        if (gc) runner.frame();
    }

    void frames(int n) { runner.runFrames(n); }
    void seconds(double s) { runner.runFor(s); }

    // No enemy or item appears unless a test asks for it.
    void holdSpawns() {
        gc->spawning.enemyNextSpawn = 1e9f;
        gc->spawning.itemSpawnNext = 1e9f;
    }

    void own(vantor::Ability ability) { world.prefs().setInt(vantor::abilityKey(ability), 1); }

    // A plain hopper placed on a block and registered as the spawner does; frozen so that it
    // stays.
    engine::Ref<vantor::enemyController> addEnemy(int block, bool frozen = true) {
        engine::Vec3 at = vantor::playfield::blockCentre(block);
        engine::Object& e = spawnHopper({at.x, 0.8f, at.z});
        auto* controller = e.get<vantor::enemyController>();
        if (frozen) controller->freezeEnemy();
        gc->roster.enemies.emplace_back(&e);
        gc->roster.enemyControllers.emplace_back(controller);
        return controller;
    }
    // A copy of the scene's first enemy template at `at`, turned as the spawner turns it.
    engine::Object& spawnHopper(engine::Vec3 at) {
        return world.spawn(*gc->scene.enemy1, at, controllerObject->transform().rotation());
    }

    // The scene's own settings for an enemy kind (1 to 5).
    static const vantor::gameScene::EnemyKind& enemyKind(int enemyNum) {
        return vantor::gameScene::enemyKinds()[static_cast<std::size_t>(enemyNum - 1)];
    }
    // Entry i of the scene's block palette.
    engine::Color palette(int i) const {
        return gc->scene.blockColors[static_cast<std::size_t>(i)];
    }

    int liveEnemies() const {
        int n = 0;
        for (auto& e : gc->roster.enemies)
            if (e) ++n;
        return n;
    }
    int countNamed(const std::string& name) const {
        int n = 0;
        for (engine::Object* o : world.objects())
            if (o->name() == name) ++n;
        return n;
    }

    static bool panelShown(const engine::Ref<engine::Text>& label) {
        return label && label->transform().parent()->activeSelf();
    }
    static bool shown(const engine::Component* c) { return c && c->object().activeSelf(); }
    int heartsShown() const {
        int n = 0;
        for (auto& h : hearts)
            if (h && h->object().activeSelf()) ++n;
        return n;
    }
    bool playerDead() const { return player && player->get<engine::Animator>()->getBool("dead"); }
    int pref(const char* key) { return world.prefs().getInt(key); }

    engine::World world;
    headless::HeadlessRunner runner{world};
    engine::LogCapture logs{world.log()};

    // The scene's parts, found again at each start.
    engine::Ref<GameController> gc;
    engine::Ref<engine::Object> controllerObject, player, portal;
    engine::Ref<vantor::playerController> pc;
    std::array<engine::Ref<vantor::BlockController>, 15> blocks{};
    engine::Ref<engine::Text> scoreText, goldText, levelText, highScoreText, ready, go;
    std::array<engine::Ref<engine::Text>, 4> powerUpTexts{};
    std::array<engine::Ref<engine::Image>, 10> hearts{};
    engine::Ref<engine::Button> restartButton, menuButton;
    engine::Ref<engine::AudioSource> audioSource;  // the shared one-shot source, tagged "audio"

private:
    void findParts() {
        gc = world.findComponent<GameController>();
        if (!gc) return;
        controllerObject = &gc->object();
        player = gc->scene.player;
        pc = player ? player->get<vantor::playerController>() : nullptr;
        portal = gc->scene.userPortal;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            blocks[i] =
                gc->scene.blocks[i] ? gc->scene.blocks[i]->get<vantor::BlockController>() : nullptr;
        const vantor::GameLabels& l = gc->labels;
        scoreText = l.scoreText;
        goldText = l.goldText;
        levelText = l.levelText;
        highScoreText = l.highScoreText;
        powerUpTexts = {l.multiplierText, l.rapidFireText, l.freezeText, l.invText};
        ready = l.ready;
        go = l.go;
        hearts = l.lifeImages;
        restartButton = gc->scene.restartButton;
        menuButton = gc->scene.menuButton;
        engine::Object* audio = world.findWithTag("audio");
        audioSource = audio ? audio->get<engine::AudioSource>() : nullptr;
    }
};

}  // namespace gametest
