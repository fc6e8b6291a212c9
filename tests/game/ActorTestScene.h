#pragma once
// A small playfield for the actor tests: the game controller (tagged "GameController"), the 15
// blocks with trigger boxes, the character with the shared rigid-body constants, a shared
// "audio" source, and helpers to add enemies, steer the character and read the outcome. One
// headless frame of 0.02 s runs exactly one physics step.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/MeshRenderer.h"
#include "engine/RigidBody.h"
#include "engine/SphereCollider.h"
#include "engine/World.h"
#include "game/actors/BlockController.h"
#include "game/actors/bulletFly.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/data/HopDirection.h"
#include "game/data/Playfield.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/GameSceneTemplates.h"
#include "headless/HeadlessRunner.h"

namespace actortest {

using engine::Vec3;
using vantor::HopDirection;

struct SceneOptions {
    int startBlock = 1;
    float startHeading = vantor::playfield::startHeading;
    bool bullets = false;  // give the character a bullet template
    int frLv = 0;
    bool teleporter = false;
    int lives = 3;
    int volume = 1;
};

// Trigger sizes as the game scene uses them: a block box narrower than a cell, the character's
// feet reaching into the top of the block under it.
inline void addBlockTrigger(engine::Object& block) {
    block.add<engine::BoxCollider>().size = vantor::playfield::blockTriggerSize;
}

inline void addCharacterTrigger(engine::Object& character) {
    auto& box = character.add<engine::BoxCollider>();
    box.size = {0.5f, 0.8f, 0.5f};
    box.center = {0, 0.4f, 0};
}

class ActorScene {
public:
    explicit ActorScene(SceneOptions options = {}) : options_(options) {
        auto& prefs = world.prefs();
        prefs.setInt(vantor::keys::lives, options.lives);
        prefs.setInt(vantor::keys::frLv, options.frLv);
        prefs.setInt(vantor::keys::volume, options.volume);
        if (options.teleporter) prefs.setInt(vantor::keys::Teleporter, 1);
        bulletTemplate = makeBulletTemplate();
        world.registerScene(3, "actors", [this](engine::World& w) { build(w); });
        world.loadSceneNow(3);
        runner.frame();  // onStart of everything, the first step and frame
    }

    // --- the scene ---
    engine::World world;
    headless::HeadlessRunner runner{world};
    vantor::GameController* gc = nullptr;
    engine::Object* character = nullptr;
    vantor::playerController* pc = nullptr;
    std::array<engine::Object*, 15> blocks{};
    engine::AudioSource* sharedAudio = nullptr;
    engine::TemplateRef bulletTemplate;
    engine::TemplateRef effectTemplate;
    engine::MaterialRef enemyMaterial = engine::makeMaterial("enemy", engine::Color::white());
    std::vector<float> shotTimes;  // game time of each bullet spawn
    std::vector<Vec3> effectsAt;   // where each death effect was spawned

    vantor::BlockController& block(int n) { return *blocks[n - 1]->get<vantor::BlockController>(); }
    Vec3 position() const { return character->transform().position(); }
    int blockUnder() const {
        Vec3 p = position();
        return vantor::playfield::setCurBlock(p.x, p.z);
    }
    bool dead() const { return character->get<engine::Animator>()->getBool("dead"); }
    float now() const { return world.now(); }
    void steps(int n) { runner.runFrames(n); }

    // Holds the direction's arrow key until a hop starts (turning first when needed), then
    // lets go and runs until the hop has landed. Returns false when no hop started.
    bool hop(HopDirection d, int maxSteps = 30) {
        world.input().keyDown(vantor::hopKey(d));
        bool started = false;
        for (int i = 0; i < maxSteps && !started; ++i) {
            runner.frame();
            started = pc->isHopping();
        }
        world.input().keyUp(vantor::hopKey(d));
        for (int i = 0; i < 20 && pc->isHopping(); ++i) runner.frame();
        return started;
    }

    // An enemy of this kind standing at `at`, known to the game controller as spawned ones are.
    vantor::enemyController& addEnemy(int enemyNum, Vec3 at, float inputTime = 1, int health = 1,
                                      int goldDrop = 100) {
        auto tmpl = engine::makeTemplate("Enemy", [=, this](engine::Object& o) {
            o.setTag("Enemy");
            auto& body = o.add<engine::RigidBody>();
            bool roller = enemyNum == vantor::enemyController::kRoller;
            body.mass = roller ? vantor::kRollerMass : vantor::kEnemyMass;
            body.drag = vantor::kEnemyDrag;
            body.useGravity = roller ? vantor::kRollerUseGravity : vantor::kEnemyUseGravity;
            // The game's own trigger of the kind.
            auto& box = o.add<engine::BoxCollider>();
            vantor::gameScene::EnemyTrigger trigger = vantor::gameScene::enemyTrigger(enemyNum);
            box.size = trigger.size;
            box.center = trigger.center;
            o.add<engine::MeshRenderer>().setSharedMaterial(enemyMaterial);
            o.add<engine::AudioSource>();
            auto& e = o.add<vantor::enemyController>();
            e.enemyNum = enemyNum;
            e.inputTime = inputTime;
            e.health = health;
            e.goldDrop = goldDrop;
            e.effect = effectTemplate;
            e.deathSound = deathClip;
            e.jumpSound = hopClip;
        });
        engine::Object& o = world.spawn(*tmpl, at, engine::Quat::euler(270, 180, 45));
        gc->roster.enemies.emplace_back(&o);
        auto* e = o.get<vantor::enemyController>();
        gc->roster.enemyControllers.emplace_back(e);
        return *e;
    }

    // A bullet fired by hand at `at`, flying along +x.
    engine::Object& fireBulletAt(Vec3 at, int damage = 1) {
        engine::Object& b = world.spawn(*bulletTemplate, at, engine::Quat::yaw(90));
        b.get<vantor::bulletFly>()->damage = damage;
        b.get<vantor::bulletFly>()->speed = 0;
        return b;
    }

    std::shared_ptr<engine::AudioClip> deathClip = clip("death");
    std::shared_ptr<engine::AudioClip> hopClip = clip("hop");

private:
    static std::shared_ptr<engine::AudioClip> clip(const std::string& name) {
        return std::make_shared<engine::AudioClip>(name, 44100, std::vector<float>(441));
    }

    engine::TemplateRef makeBulletTemplate() {
        return engine::makeTemplate("Bullet", [this](engine::Object& o) {
            o.setTag("bullet");
            auto& body = o.add<engine::RigidBody>();
            body.useGravity = false;
            o.add<engine::SphereCollider>().radius = 0.18f;
            o.add<engine::AudioSource>().clip = clip("shot");
            auto& fly = o.add<vantor::bulletFly>();
            fly.speed = 12;
            fly.damage = 1;
            shotTimes.push_back(world.now());
        });
    }

    void build(engine::World& w) {
        // As in the game scene: the hopping enemies' arcs depend on it.
        w.physics().gravity = {0, -vantor::kHopGravity, 0};
        effectTemplate = engine::makeTemplate(
            "Effect", [this](engine::Object& o) { effectsAt.push_back(o.transform().position()); });
        engine::Object& controller = w.create("Game Controller");
        controller.setTag("GameController");
        gc = &controller.add<vantor::GameController>();

        engine::Object& audio = w.create("Audio");
        audio.setTag("audio");
        sharedAudio = &audio.add<engine::AudioSource>();

        auto material = engine::makeMaterial("block", engine::Color{0.2f, 0.2f, 0.2f, 1});
        for (int n = 1; n <= 15; ++n) {
            engine::Object& b = w.create("Block " + std::to_string(n));
            b.transform().setPosition(vantor::playfield::blockCentre(n));
            b.add<engine::MeshRenderer>().setSharedMaterial(material);
            addBlockTrigger(b);
            auto& bc = b.add<vantor::BlockController>();
            bc.blockNum = n;
            bc.gameController = &controller;
            blocks[n - 1] = &b;
            gc->scene.blocks[n - 1] = &b;
        }

        engine::Object& p = w.create("Player");
        p.setTag("Player");
        Vec3 start = vantor::playfield::blockCentre(options_.startBlock);
        p.transform().setPosition({start.x, 0.5f, start.z});
        p.transform().setRotation(engine::Quat::yaw(options_.startHeading));
        auto& body = p.add<engine::RigidBody>();
        body.mass = vantor::kPlayerMass;
        body.drag = vantor::kPlayerDrag;
        body.useGravity = vantor::kPlayerUseGravity;
        addCharacterTrigger(p);
        p.add<engine::Animator>();
        pc = &p.add<vantor::playerController>();
        pc->gc = gc;
        if (options_.bullets) pc->bullet = bulletTemplate;
        character = &p;
        gc->scene.player = &p;
    }

    SceneOptions options_;
};

}  // namespace actortest
