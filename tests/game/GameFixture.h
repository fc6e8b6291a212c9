#pragma once
// A small game scene made of the real components: the controller with its two audio sources,
// fifteen blocks, the character, the labels in their panels, ten hearts, enemy and item
// templates, the "audio" object, the portal and the mode holder. Tests start a game, then
// drive the controller directly or through the actors, one frame (one physics step) at a time.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/RigidBody.h"
#include "engine/SphereCollider.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "game/actors/BlockController.h"
#include "game/actors/enemyController.h"
#include "game/actors/killAfterOneSecond.h"
#include "game/actors/playerController.h"
#include "game/data/Abilities.h"
#include "game/data/FirstRunSetup.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/SpawnRules.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/titleMenuDataSender.h"
#include "headless/HeadlessRunner.h"

namespace gametest {

using vantor::GameController;
using vantor::GameMode;

inline engine::Color paletteColour(int i) {
    return {0.05f * static_cast<float>(i), 0.5f, 1.0f - 0.05f * static_cast<float>(i), 1};
}
inline const engine::Color kSceneUntouched{0.3f, 0.3f, 0.3f, 1};
inline const engine::Color kSceneTouched{0.8f, 0.6f, 0.1f, 1};

class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(std::uint64_t seed = 7) : world(engine::WorldSettings{seed}) {
        vantor::firstRunSetup(world.prefs());
        world.prefs().setInt("TutorialStep", 1);
        world.registerScene(vantor::sceneIndex::game, "game",
                            [this](engine::World& w) { buildScene(w); });
    }

    // Loads the game scene in `mode` and runs its first frame (the game starts).
    void startGame(GameMode mode = GameMode::defaultMode) {
        if (!vantor::titleMenuDataSender::Instance(world))
            world.create("mode holder",
                         [](engine::Object& o) { o.add<vantor::titleMenuDataSender>(); });
        vantor::titleMenuDataSender::Instance(world)->currentGameMode = mode;
        ASSERT_TRUE(world.loadSceneNow(vantor::sceneIndex::game));
        runner.frame();
        ASSERT_TRUE(gc);
    }

    void frames(int n) { runner.runFrames(n); }
    void seconds(double s) { runner.runFor(s); }

    // No enemy or item appears unless a test asks for it.
    void holdSpawns() {
        gc->enemyNextSpawn = 1e9f;
        gc->itemSpawnNext = 1e9f;
    }

    void own(vantor::Ability ability) { world.prefs().setInt(vantor::abilityKey(ability), 1); }

    // An enemy placed on a block and registered as the spawner does; frozen so that it stays.
    engine::Ref<vantor::enemyController> addEnemy(int block, bool frozen = true) {
        engine::Vec3 at = vantor::spawnRules::blockCentre(block);
        engine::Object& e = world.spawn(*enemyTemplates[0], {at.x, 0.8f, at.z}, {});
        auto* controller = e.get<vantor::enemyController>();
        if (frozen) controller->freezeEnemy();
        gc->enemies.emplace_back(&e);
        gc->enemyControllers.emplace_back(controller);
        return controller;
    }

    int liveEnemies() const {
        int n = 0;
        for (auto& e : gc->enemies)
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

    engine::Ref<GameController> gc;
    engine::Ref<engine::Object> controllerObject, player, portal;
    engine::Ref<vantor::playerController> pc;
    std::array<engine::Ref<vantor::BlockController>, 15> blocks{};
    engine::Ref<engine::Text> scoreText, goldText, levelText, highScoreText, ready, go;
    std::array<engine::Ref<engine::Text>, 4> powerUpTexts{};
    std::array<engine::Ref<engine::Image>, 10> hearts{};
    engine::Ref<engine::Button> restartButton, menuButton;
    engine::Ref<engine::AudioSource> audioSource;
    std::array<engine::TemplateRef, 5> enemyTemplates{};
    engine::MaterialRef buff = engine::makeMaterial("buff", {1, 0.8f, 0, 1});
    engine::MaterialRef poisoned = engine::makeMaterial("poisoned", {0, 1, 0, 1});
    engine::MaterialRef slowed = engine::makeMaterial("slowed", {0, 0, 1, 1});
    engine::MaterialRef enemyLook = engine::makeMaterial("enemy", {1, 0, 0, 1});

private:
    static engine::TemplateRef itemTemplate(const std::string& name) {
        return engine::makeTemplate(name, [](engine::Object& o) { o.setTag("powerUp"); });
    }

    engine::TemplateRef enemyTemplate(int kind) {
        auto effect = engine::makeTemplate("death effect", [](engine::Object& o) {
            o.setTag("particle");
            o.add<vantor::killAfterOneSecond>();
        });
        auto look = enemyLook;
        return engine::makeTemplate(
            "enemy" + std::to_string(kind),
            [kind, effect, look](engine::Object& o) {
                o.setTag("Enemy");
                auto& rb = o.add<engine::RigidBody>();
                rb.useGravity = false;
                o.add<engine::SphereCollider>().radius = 0.4f;
                o.add<engine::MeshRenderer>().setSharedMaterial(look);
                o.add<engine::AudioSource>();
                auto& ec = o.add<vantor::enemyController>();
                ec.enemyNum = kind;
                ec.health = kind;
                ec.goldDrop = 100;
                ec.inputTime = 1.6f;
                ec.effect = effect;
            },
            {}, engine::Quat::yaw(10.0f * static_cast<float>(kind)));
    }

    engine::Ref<engine::Text> label(engine::World& w, const std::string& name) {
        engine::Object& panel = w.create(name + " panel");
        engine::Text* text = nullptr;
        w.create(name, [&](engine::Object& o) {
            o.transform().setParent(&panel);
            text = &o.add<engine::Text>();
        });
        return text;
    }

    void buildScene(engine::World& w) {
        w.create("audio", [this](engine::Object& o) {
            o.setTag("audio");
            audioSource = &o.add<engine::AudioSource>();
        });
        for (int i = 0; i < 5; ++i)
            enemyTemplates[static_cast<std::size_t>(i)] = enemyTemplate(i + 1);

        engine::Object& controller = w.create("GameController", [this](engine::Object& o) {
            o.setTag("GameController");
            o.add<engine::AudioSource>();
            o.add<engine::AudioSource>();
            gc = &o.add<GameController>();
        });
        controllerObject = &controller;
        GameController& g = *gc;

        for (int n = 1; n <= 15; ++n) {
            engine::Vec3 at = vantor::spawnRules::blockCentre(n);
            w.create("block " + std::to_string(n), [&](engine::Object& o) {
                o.transform().setLocalPosition({at.x, 0, at.z});
                o.add<engine::MeshRenderer>().setSharedMaterial(
                    engine::makeMaterial("block", kSceneUntouched));
                o.add<engine::BoxCollider>();
                auto& block = o.add<vantor::BlockController>();
                block.blockNum = n;
                block.gameController = &controller;
                block.levelColor = kSceneUntouched;
                block.nextLevelColor = kSceneTouched;
                blocks[static_cast<std::size_t>(n - 1)] = &block;
                g.blocks[static_cast<std::size_t>(n - 1)] = &o;
            });
        }

        w.create("player", [&](engine::Object& o) {
            o.setTag("Player");
            o.transform().setLocalPosition(vantor::kPlayerStart);
            o.transform().setLocalRotation(engine::Quat::yaw(vantor::kPlayerStartHeading));
            auto& rb = o.add<engine::RigidBody>();
            rb.mass = vantor::kPlayerMass;
            rb.drag = vantor::kPlayerDrag;
            rb.useGravity = vantor::kPlayerUseGravity;
            o.add<engine::SphereCollider>().radius = 0.3f;
            o.add<engine::Animator>();
            auto& p = o.add<vantor::playerController>();
            p.gc = gc;
            pc = &p;
            player = &o;
            g.player = &o;
        });

        w.create("portal", [&](engine::Object& o) {
            portal = &o;
            g.userPortal = &o;
        });

        scoreText = g.scoreText = label(w, "scoreText");
        goldText = g.goldText = label(w, "goldText");
        levelText = g.levelText = label(w, "levelText");
        highScoreText = g.highScoreText = label(w, "highScoreText");
        powerUpTexts = {g.multiplierText = label(w, "multiplierText"),
                        g.rapidFireText = label(w, "rapidFireText"),
                        g.freezeText = label(w, "freezeText"), g.invText = label(w, "invText")};
        ready = g.ready = label(w, "ready");
        go = g.go = label(w, "go");
        for (std::size_t i = 0; i < hearts.size(); ++i)
            w.create("heart " + std::to_string(i), [&](engine::Object& o) {
                hearts[i] = g.lifeImages[i] = &o.add<engine::Image>();
            });
        w.create("restart", [&](engine::Object& o) {
            restartButton = g.restartButton = &o.add<engine::Button>();
        });
        w.create("menu",
                 [&](engine::Object& o) { menuButton = g.menuButton = &o.add<engine::Button>(); });

        g.enemy1 = enemyTemplates[0];
        g.enemy2 = enemyTemplates[1];
        g.enemy3 = enemyTemplates[2];
        g.enemy4 = enemyTemplates[3];
        g.enemy5 = enemyTemplates[4];
        g.multiplierObj = itemTemplate("multiplierObj");
        g.rapidFire = itemTemplate("rapidFire");
        g.nukeObj = itemTemplate("nukeObj");
        g.freezeObj = itemTemplate("freezeObj");
        g.goldCoinsObj = itemTemplate("goldCoinsObj");
        g.invObj = itemTemplate("invObj");
        g.weaponBox = itemTemplate("weaponBox");
        g.buffColor = buff;
        g.poisonedColor = poisoned;
        g.slowedColor = slowed;
        for (int i = 0; i < GameController::NUM_BLOCK_COLORS; ++i)
            g.blockColors[static_cast<std::size_t>(i)] = paletteColour(i);
        g.collectSound = std::make_shared<engine::AudioClip>(engine::AudioClip{"collect"});
        g.BGM = std::make_shared<engine::AudioClip>(engine::AudioClip{"music"});
        g.levelUpSound = std::make_shared<engine::AudioClip>(engine::AudioClip{"levelUp"});
        g.playerDeathSound = std::make_shared<engine::AudioClip>(engine::AudioClip{"death"});
    }
};

}  // namespace gametest
