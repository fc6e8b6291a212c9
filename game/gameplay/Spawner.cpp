#include "game/gameplay/Spawner.h"

#include "engine/MeshRenderer.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/actors/enemyController.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameControllerParts.h"
#include "game/gameplay/LevelRules.h"

namespace vantor {

void Spawner::spawnEnemyIfDue(bool heldBack) {
    GameController& g = game_;
    auto& spawning = g.spawning;
    if (!(g.world().now() > spawning.enemyNextSpawn && playing() && !heldBack)) return;
    spawning.enemyNextSpawn =
        g.world().now() + spawning.enemySpawnRate + g.world().random().unit() * 5;
    spawnEnemy();
}

void Spawner::spawnItemIfDue() {
    GameController& g = game_;
    if (!(g.world().now() > g.spawning.itemSpawnNext && playing())) return;
    spawnItem();
    // Moves on from the previous draw time, so draws missed during a pause catch up one per
    // frame.
    g.spawning.itemSpawnNext += g.spawning.itemSpawnTime;
}

bool Spawner::playing() const {
    const GameProgress& progress = game_.progress;
    return !progress.allTouched && !progress.gameEnded && !progress.lifeMethodRunning;
}

void Spawner::spawnCalc() {
    game_.spawning.enemySpawnRate = levelRules::enemySpawnRate(game_.progress.level);
}

int Spawner::calcBlock() {
    auto& random = game_.world().random();
    return spawnRules::calcBlock(game_.progress.playerBlock,
                                 [&random] { return random.intRange(1, 16); });
}

void Spawner::spawnEnemy() {
    if (game_.spawning.enemiesSpawned >= levelRules::maxSpawnAttempts(game_.progress.level)) return;
    game_.progress.allEliminated = false;
    game_.spawning.enemiesSpawned += 1;

    auto& random = game_.world().random();
    int roll = random.intRange(0, 99);
    int block = calcBlock();
    engine::Vec3 at = blockPosition(block);
    spawnRules::EnemySpawn row = spawnRules::enemyForRoll(game_.progress.level, roll);

    engine::Object* copy = nullptr;
    if (row.enemy != 0)
        copy = spawnCopy(enemyTemplate(row.enemy), {at.x, row.height, at.z},
                         spawnRotation(row.rotation));
    enemyController* controller = copy ? copy->get<enemyController>() : nullptr;
    if (controller && row.buffed) {
        controller->doubleHealth();
        paintEnemy(*copy, game_.scene.buffColor);
    }

    if (!copy) {
        game_.dropDeadEnemies();
        game_.progress.allEliminated = game_.roster.empty();
        if (!game_.roster.empty()) game_.spawning.noneSpawned = false;
        return;
    }
    if (controller && savedData::owns(game_.world().prefs(), Ability::MrSandman) &&
        gameparts::oneIn(random, 7)) {
        controller->Slowed();
        paintEnemy(*copy, game_.scene.slowedColor);
    }
    if (controller && savedData::owns(game_.world().prefs(), Ability::Poisoner) &&
        gameparts::oneIn(random, 10)) {
        controller->Poison();
        paintEnemy(*copy, game_.scene.poisonedColor);
    }
    game_.progress.allEliminated = false;
    game_.spawning.noneSpawned = false;
    game_.roster.add(*copy, controller);
    game_.events.emit(game_.world().now(), "enemy_spawned",
                      {{"kind", row.enemy}, {"block", block}, {"golden", row.buffed}});
    game_.prompts.enemySpawned(controller);
}

void Spawner::spawnItem() {
    auto& prefs = game_.world().prefs();
    auto& random = game_.world().random();
    int roll = random.intRange(1, 100);
    spawnRules::ItemDropRates rates = spawnRules::readDropRates(
        [&prefs](const char* key) { return savedData::readInt(prefs, key); });
    spawnRules::ItemKind kind = spawnRules::itemForRoll(roll, rates);
    if (kind == spawnRules::ItemKind::none) return;

    // Any block but the character's.
    int block = 0;
    do {
        block = random.intRange(1, 16);
    } while (block == game_.progress.playerBlock);

    const engine::TemplateRef& tmpl = game_.scene.itemTemplate(kind);
    if (!tmpl) return;
    spawnRules::ItemPlacement placement = spawnRules::itemPlacement(kind);
    engine::Vec3 at = blockPosition(block);
    spawnCopy(tmpl, {at.x + placement.xShift, placement.height, at.z}, tmpl->rotation);
    game_.events.emit(game_.world().now(), "item_spawned",
                      {{"kind", std::string(spawnRules::itemName(kind))}, {"block", block}});
}

const engine::TemplateRef& Spawner::enemyTemplate(int enemy) const {
    switch (enemy) {
        case 1:
            return game_.scene.enemy1;
        case 2:
            return game_.scene.enemy2;
        case 3:
            return game_.scene.enemy3;
        case 4:
            return game_.scene.enemy4;
        default:
            return game_.scene.enemy5;
    }
}

engine::Quat Spawner::spawnRotation(spawnRules::SpawnRotation rotation) const {
    using spawnRules::SpawnRotation;
    if (rotation == SpawnRotation::enemy3Template && game_.scene.enemy3)
        return game_.scene.enemy3->rotation;
    if (rotation == SpawnRotation::enemy4Template && game_.scene.enemy4)
        return game_.scene.enemy4->rotation;
    return game_.transform().rotation();
}

engine::Vec3 Spawner::blockPosition(int blockNumber) const {
    if (blockNumber >= 1 && blockNumber <= GameController::NUM_BLOCKS) {
        const auto& block = game_.scene.blocks[static_cast<std::size_t>(blockNumber - 1)];
        if (block) return block->transform().position();
    }
    return playfield::spawnerCentre(blockNumber);
}

engine::Object* Spawner::spawnCopy(const engine::TemplateRef& tmpl, engine::Vec3 position,
                                   engine::Quat rotation) {
    if (!tmpl) return nullptr;
    return &game_.world().spawn(*tmpl, position, rotation);
}

void Spawner::paintEnemy(engine::Object& enemy, const engine::MaterialRef& material) {
    if (!material) return;
    if (auto* renderer = enemy.getInChildren<engine::MeshRenderer>())
        renderer->setSharedMaterial(material);
}

}  // namespace vantor
