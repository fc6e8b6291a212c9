#pragma once
// The enemies in play, in spawn order, with their components in a parallel list. Entries whose
// enemy is gone (the boundary destroys enemies directly) are dropped before the lists are used.

#include <vector>

#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Ref.h"

namespace vantor {

class enemyController;

struct EnemyRoster {
    std::vector<engine::Ref<engine::Object>> enemies;
    std::vector<engine::Ref<enemyController>> enemyControllers;

    void add(engine::Object& enemy, enemyController* controller);
    // Drops the entries whose enemy is gone; returns how many enemies were dropped.
    int dropDead();
    bool empty() const { return enemies.empty(); }
    // Every enemy in play stops, or moves on.
    void freezeAll();
    void unfreezeAll();
    // Stops every enemy in play under ice of `ice`'s look.
    void freezeAllInIce(const engine::MaterialRef& ice);
};

}  // namespace vantor
