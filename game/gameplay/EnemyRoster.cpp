/*
 * Holds the enemies and their controllers in two lists that add fills together, dropDead purges,
 * and the freeze calls walk, skipping controllers that have gone.
 */
#include "game/gameplay/EnemyRoster.h"

#include "game/actors/enemyController.h"

namespace vantor {

// Pass a live controller: dropDead tests each list separately, so a null one would vanish alone
// and leave the lists out of step.
void EnemyRoster::add(engine::Object& enemy, enemyController* controller) {
    enemies.emplace_back(&enemy);
    enemyControllers.emplace_back(controller);
}

int EnemyRoster::dropDead() {
    auto gone = std::erase_if(enemies, [](const engine::Ref<engine::Object>& e) { return !e; });
    std::erase_if(enemyControllers, [](const engine::Ref<enemyController>& c) { return !c; });
    return static_cast<int>(gone);
}

void EnemyRoster::freezeAll() {
    for (auto& controller : enemyControllers)
        if (controller) controller->freezeEnemy();
}

void EnemyRoster::unfreezeAll() {
    for (auto& controller : enemyControllers)
        if (controller) controller->unFreezeEnemy();
}

void EnemyRoster::freezeAllInIce(const engine::MaterialRef& ice) {
    for (auto& controller : enemyControllers) {
        if (!controller) continue;
        controller->freezeEnemy();
        controller->showIce(ice);
    }
}

}  // namespace vantor
