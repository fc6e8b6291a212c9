#pragma once
// The enemies and items of a game: when the next of each comes, which one a roll gives, where
// it goes and how it looks. An enemy is drawn from the level's table onto a block near the
// character, an item onto any block but the character's. The state it works on is the
// controller's `spawning`, `roster` and `progress`.

#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "game/gameplay/SpawnRules.h"

namespace vantor {

class GameController;

class Spawner {
public:
    explicit Spawner(GameController& game) : game_(game) {}
    Spawner(const Spawner&) = delete;
    Spawner& operator=(const Spawner&) = delete;

    // The enemy interval of the current level.
    void spawnCalc();
    // A block near the character's for the next enemy.
    int calcBlock();
    void spawnEnemy();
    void spawnItem();
    // The frame loop's draws: an enemy once its time has come while play goes on (`heldBack`:
    // an open prompt keeps new enemies away), and an item likewise.
    void spawnEnemyIfDue(bool heldBack);
    void spawnItemIfDue();

private:
    // No level colouring is done, no game has ended, no ready/go sequence runs.
    bool playing() const;
    const engine::TemplateRef& enemyTemplate(int enemy) const;
    engine::Quat spawnRotation(spawnRules::SpawnRotation rotation) const;
    engine::Vec3 blockPosition(int blockNumber) const;
    engine::Object* spawnCopy(const engine::TemplateRef& tmpl, engine::Vec3 position,
                              engine::Quat rotation);
    static void paintEnemy(engine::Object& enemy, const engine::MaterialRef& material);

    GameController& game_;
};

}  // namespace vantor
