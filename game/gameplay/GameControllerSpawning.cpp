// The controller's enemy and item spawning.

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

// The rate is stored, not worked out at each use: lifeLost and UnpauseTutorial add the stored
// value to the clock, so a new level changes their delay only after this has run.
void GameController::spawnCalc() {
    spawning.enemySpawnRate = levelRules::enemySpawnRate(progress.level);
}

// The rule receives the generator as a function, so it can draw a block as often as it needs,
// given the character's block.
int GameController::calcBlock() {
    auto& random = world().random();
    return spawnRules::calcBlock(progress.playerBlock,
                                 [&random] { return random.intRange(1, 16); });
}

// Makes one attempt: a roll picks the row for the level, and the copy is then buffed, slowed or
// poisoned before it joins the roster. A row with enemy 0 or an empty template leaves no copy and
// emits no event.
void GameController::spawnEnemy() {
    if (spawning.enemiesSpawned >= levelRules::maxSpawnAttempts(progress.level)) return;
    progress.allEliminated = false;
    // Counted before the roll, so an attempt that yields no enemy still uses up one of the level's
    // attempts.
    spawning.enemiesSpawned += 1;

    auto& random = world().random();
    int roll = random.intRange(0, 99);
    int block = calcBlock();
    engine::Vec3 at = blockPosition(block);
    spawnRules::EnemySpawn row = spawnRules::enemyForRoll(progress.level, roll);

    engine::Object* copy = nullptr;
    if (row.enemy != 0)
        copy = spawnCopy(enemyTemplate(row.enemy), {at.x, row.height, at.z},
                         spawnRotation(row.rotation));
    enemyController* controller = copy ? copy->get<enemyController>() : nullptr;
    if (controller && row.buffed) {
        controller->doubleHealth();
        paintEnemy(*copy, scene.buffColor);
    }

    if (!copy) {
        dropDeadEnemies();
        // Nothing came of this attempt, so the flag cleared above is worked out again from the
        // enemies still alive.
        progress.allEliminated = roster.empty();
        if (!roster.empty()) spawning.noneSpawned = false;
        return;
    }
    if (controller && abilityOwned(Ability::MrSandman) && gameparts::oneIn(random, 7)) {
        controller->Slowed();
        paintEnemy(*copy, scene.slowedColor);
    }
    // paintEnemy replaces the material, so an enemy that passes both rolls ends in the poison
    // colour if that material is set.
    if (controller && abilityOwned(Ability::Poisoner) && gameparts::oneIn(random, 10)) {
        controller->Poison();
        paintEnemy(*copy, scene.poisonedColor);
    }
    progress.allEliminated = false;
    spawning.noneSpawned = false;
    roster.add(*copy, controller);
    events.emit(world().now(), "enemy_spawned",
                {{"kind", row.enemy}, {"block", block}, {"golden", row.buffed}});
    // Has to follow roster.add, because PauseForTutorial freezes the enemies through the roster
    // and would miss the newcomer. A count of 1 means the first prompt has been closed and the
    // second is due.
    if (!tutorial.tutorialComplete && tutorial.tutorialCount == 1)
        PauseForTutorial();
    else if (tutorial.tutorialActive && controller)
        // The level mode spawns on while a prompt is open; the prompt holds the newcomer too.
        controller->freezeEnemy();
}

void GameController::spawnItem() {
    auto& prefs = world().prefs();
    auto& random = world().random();
    int roll = random.intRange(1, 100);
    spawnRules::ItemDropRates rates = spawnRules::readDropRates(
        [&prefs](const char* key) { return savedData::readInt(prefs, key); });
    spawnRules::ItemKind kind = spawnRules::itemForRoll(roll, rates);
    if (kind == spawnRules::ItemKind::none) return;

    // Any block but the character's.
    int block = 0;
    // Draws again until the block differs from the character's. When playerBlock is 0, over no
    // block, the first draw stands.
    do {
        block = random.intRange(1, 16);
    } while (block == progress.playerBlock);

    const engine::TemplateRef& tmpl = scene.itemTemplate(kind);
    if (!tmpl) return;
    spawnRules::ItemPlacement placement = spawnRules::itemPlacement(kind);
    engine::Vec3 at = blockPosition(block);
    spawnCopy(tmpl, {at.x + placement.xShift, placement.height, at.z}, tmpl->rotation);
    events.emit(world().now(), "item_spawned",
                {{"kind", std::string(spawnRules::itemName(kind))}, {"block", block}});
}

// Any number outside 1 to 4 gives enemy5, including 0, which is why spawnEnemy tests for 0 before
// asking.
const engine::TemplateRef& GameController::enemyTemplate(int enemy) const {
    switch (enemy) {
        case 1:
            return scene.enemy1;
        case 2:
            return scene.enemy2;
        case 3:
            return scene.enemy3;
        case 4:
            return scene.enemy4;
        default:
            return scene.enemy5;
    }
}

// Rows that ask for a template's rotation get it only if that template is set; otherwise the
// controller's own rotation serves.
engine::Quat GameController::spawnRotation(spawnRules::SpawnRotation rotation) const {
    using spawnRules::SpawnRotation;
    if (rotation == SpawnRotation::enemy3Template && scene.enemy3) return scene.enemy3->rotation;
    if (rotation == SpawnRotation::enemy4Template && scene.enemy4) return scene.enemy4->rotation;
    return transform().rotation();
}

// Prefers the scene object's position, so block 7 reads blocks[6]. A number out of range or an
// empty slot falls back to the playfield's computed centre.
engine::Vec3 GameController::blockPosition(int blockNumber) const {
    if (blockNumber >= 1 && blockNumber <= NUM_BLOCKS) {
        const auto& block = scene.blocks[static_cast<std::size_t>(blockNumber - 1)];
        if (block) return block->transform().position();
    }
    return playfield::spawnerCentre(blockNumber);
}

engine::Object* GameController::spawnCopy(const engine::TemplateRef& tmpl, engine::Vec3 position,
                                          engine::Quat rotation) {
    if (!tmpl) return nullptr;
    return &world().spawn(*tmpl, position, rotation);
}

// An empty material or an enemy without a renderer keeps its look, so the effect itself does not
// depend on the paint.
void GameController::paintEnemy(engine::Object& enemy, const engine::MaterialRef& material) {
    if (!material) return;
    if (auto* renderer = enemy.getInChildren<engine::MeshRenderer>())
        renderer->setSharedMaterial(material);
}

}  // namespace vantor
