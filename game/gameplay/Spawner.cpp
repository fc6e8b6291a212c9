/*
 * Turns the passing of time into enemies and items on the playfield. The two IfDue methods compare
 * the world's clock with times kept in the controller's `spawning` state; when one is due, a
 * random draw is read by spawnRules and a copy of a scene template is placed on a block. A new
 * enemy may be strengthened, slowed or poisoned before it joins the roster and the tutorial
 * prompts hear of it. A draw can also yield nothing.
 */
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
    // The next time is counted from now, so time lost to a pause is not made up; with a rate of 3
    // and a random unit of 0.4 the next enemy is due 3 + 0.4 * 5 = 5 seconds on.
    spawning.enemyNextSpawn =
        g.world().now() + spawning.enemySpawnRate + g.world().random().unit() * 5;
    spawnEnemy();
}

// Takes no held-back flag, so an open prompt does not stop items here. With a spawn time of 10 and
// a draw due at 20, a frame at 45 makes that draw, the next two frames those for 30 and 40, and
// the next is due at 50.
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

// Only the rate changes; an enemy time already set stays, and the new rate counts from the next
// scheduling.
void Spawner::spawnCalc() {
    GameController& g = game_;
    g.spawning.enemySpawnRate = levelRules::enemySpawnRate(g.progress.level);
}

int Spawner::calcBlock() {
    GameController& g = game_;
    auto& random = g.world().random();
    return spawnRules::calcBlock(g.progress.playerBlock,
                                 [&random] { return random.intRange(1, 16); });
}

void Spawner::spawnEnemy() {
    GameController& g = game_;
    if (g.spawning.enemiesSpawned >= levelRules::maxSpawnAttempts(g.progress.level)) return;
    g.progress.allEliminated = false;
    // Counted before the roll, so a roll that gives no enemy still uses up one of the level's
    // attempts.
    g.spawning.enemiesSpawned += 1;

    auto& random = g.world().random();
    int roll = random.intRange(0, 99);
    int block = calcBlock();
    engine::Vec3 at = blockPosition(block);
    spawnRules::EnemySpawn row = spawnRules::enemyForRoll(g.progress.level, roll);

    engine::Object* copy = nullptr;
    if (row.enemy != 0)
        copy = spawnCopy(enemyTemplate(row.enemy), {at.x, row.height, at.z},
                         spawnRotation(row.rotation));
    enemyController* controller = copy ? copy->get<enemyController>() : nullptr;
    if (controller && row.buffed) {
        controller->doubleHealth();
        paintEnemy(*copy, g.scene.buffColor);
    }

    // No enemy came, by the roll or for want of a template, so allEliminated, cleared above, is
    // worked out again from the roster once the dead are dropped.
    if (!copy) {
        g.dropDeadEnemies();
        g.progress.allEliminated = g.roster.empty();
        if (!g.roster.empty()) g.spawning.noneSpawned = false;
        return;
    }
    // The two effects are drawn independently and can add up with the buff; each paints over the
    // one before, so a buffed, slowed and poisoned enemy ends in the poisoned colour when that
    // material is set.
    if (controller && savedData::owns(g.world().prefs(), Ability::MrSandman) &&
        gameparts::oneIn(random, 7)) {
        controller->Slowed();
        paintEnemy(*copy, g.scene.slowedColor);
    }
    if (controller && savedData::owns(g.world().prefs(), Ability::Poisoner) &&
        gameparts::oneIn(random, 10)) {
        controller->Poison();
        paintEnemy(*copy, g.scene.poisonedColor);
    }
    g.progress.allEliminated = false;
    g.spawning.noneSpawned = false;
    g.roster.add(*copy, controller);
    g.events.emit(g.world().now(), "enemy_spawned",
                  {{"kind", row.enemy}, {"block", block}, {"golden", row.buffed}});
    // Comes after roster.add because opening the second prompt freezes the whole roster, and the
    // newcomer must be in it to be held.
    g.prompts.enemySpawned(controller);
}

void Spawner::spawnItem() {
    GameController& g = game_;
    auto& prefs = g.world().prefs();
    auto& random = g.world().random();
    int roll = random.intRange(1, 100);
    spawnRules::ItemDropRates rates = spawnRules::readDropRates(
        [&prefs](const char* key) { return savedData::readInt(prefs, key); });
    spawnRules::ItemKind kind = spawnRules::itemForRoll(roll, rates);
    if (kind == spawnRules::ItemKind::none) return;

    // Any block but the character's.
    int block = 0;
    do {
        block = random.intRange(1, 16);
    } while (block == g.progress.playerBlock);

    const engine::TemplateRef& tmpl = g.scene.itemTemplate(kind);
    if (!tmpl) return;
    spawnRules::ItemPlacement placement = spawnRules::itemPlacement(kind);
    engine::Vec3 at = blockPosition(block);
    spawnCopy(tmpl, {at.x + placement.xShift, placement.height, at.z}, tmpl->rotation);
    g.events.emit(g.world().now(), "item_spawned",
                  {{"kind", std::string(spawnRules::itemName(kind))}, {"block", block}});
}

const engine::TemplateRef& Spawner::enemyTemplate(int enemy) const {
    const GameController& g = game_;
    switch (enemy) {
        case 1:
            return g.scene.enemy1;
        case 2:
            return g.scene.enemy2;
        case 3:
            return g.scene.enemy3;
        case 4:
            return g.scene.enemy4;
        default:
            return g.scene.enemy5;
    }
}

engine::Quat Spawner::spawnRotation(spawnRules::SpawnRotation rotation) const {
    const GameController& g = game_;
    using spawnRules::SpawnRotation;
    if (rotation == SpawnRotation::enemy3Template && g.scene.enemy3)
        return g.scene.enemy3->rotation;
    if (rotation == SpawnRotation::enemy4Template && g.scene.enemy4)
        return g.scene.enemy4->rotation;
    return g.transform().rotation();
}

// Block numbers start at 1 and the array at 0, so block 12 reads blocks[11]; a number out of range
// or an unset block falls back to the spawner centre.
engine::Vec3 Spawner::blockPosition(int blockNumber) const {
    const GameController& g = game_;
    if (blockNumber >= 1 && blockNumber <= GameController::NUM_BLOCKS) {
        const auto& block = g.scene.blocks[static_cast<std::size_t>(blockNumber - 1)];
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
