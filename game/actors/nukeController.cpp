/*
 * Takes a pickup through touch, climb, fall and blast. The player's touch starts the flyFall
 * routine, which sets the falling flag after its wait, and from then on a platform contact calls
 * blast. The blast scores at once and leaves the kills to a second routine, which ends by
 * destroying the object.
 */
#include "game/actors/nukeController.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/actors/PickupContact.h"
#include "game/actors/enemyController.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"

namespace vantor {

namespace {

// Walks the object's whole subtree depth first, appending to the list without clearing it, so the
// caller empties it beforehand.
void collectParticles(engine::Object& object,
                      std::vector<engine::Ref<engine::ParticleEffect>>& out) {
    for (engine::ParticleEffect* effect : object.getAll<engine::ParticleEffect>())
        out.emplace_back(effect);
    for (engine::Object* child : object.transform().children()) collectParticles(*child, out);
}

bool onList(const std::vector<engine::Ref<enemyController>>& list, const enemyController* c) {
    return std::any_of(list.begin(), list.end(),
                       [c](const engine::Ref<enemyController>& e) { return e == c; });
}

}  // namespace

void nukeController::onStart() {
    moving = falling = false;
    rb = object().get<engine::RigidBody>();
    particles.clear();
    collectParticles(object(), particles);
    for (auto& particle : particles) particle->stop();
}

void nukeController::onTriggerBegin(engine::Object& other) {
    if (pickup::isPlayer(other) && !moving) {
        savedData::addInt(world().prefs(), keys::ACH_AirstrikeVal);
        pickup::reportCollected(world(), spawnRules::ItemKind::nuke);
        // References taken at start may have emptied by the time of the touch, hence the check on
        // each.
        for (auto& particle : particles)
            if (particle) particle->play();
        startRoutine(flyFall());
    }
    if (other.tag() == "platform" && falling) blast();
}

void nukeController::blast() {
    if (effect) world().spawn(*effect);
    pickup::playShared(world(), boom);
    if (GameController* game = pickup::gameOf(world())) game->addScore(kBlastPoints);
    startRoutine(killEnemies());
}

engine::Routine nukeController::flyFall() {
    moving = true;
    if (rb) rb->addForce({0, kPush, 0}, engine::ForceMode::Force);
    co_await engine::waitSeconds(kFlightSeconds);

    // Drops what is left of the climb, or the equal push down would first have to cancel it.
    if (rb) rb->velocity = {};
    transform().setRotation(transform().rotation() * engine::Quat::axisAngle({1, 0, 0}, 180));
    if (rb) rb->addForce({0, -kPush, 0}, engine::ForceMode::Force);
    // Set only now, so platform contacts before or during the climb do not blast.
    falling = true;
}

// Kills go through the controller one by one, and each kill changes its list (and an ability
// may take others with it), so the kills walk a copy and skip whoever has already gone.
engine::Routine nukeController::killEnemies() {
    co_await engine::waitSeconds(kBlastDelay);
    int killed = 0;
    if (GameController* game = pickup::gameOf(world())) {
        std::vector<engine::Ref<enemyController>> present = game->GetEnemyControllers();
        for (engine::Ref<enemyController>& enemy : present) {
            // The list is fetched afresh for each enemy: one removed by an earlier kill may still
            // exist as an object, and it must be neither killed nor counted twice.
            if (!enemy || !onList(game->GetEnemyControllers(), enemy.get())) continue;
            game->killEnemy(enemy->object(), false, EnemyDeath::nuke);
            ++killed;
        }
        game->events.emit(world().now(), "nuke_blast", {{"enemies_killed", killed}});
    }
    // Outside the controller check, so the nuke goes even when there is no game to take the kills.
    object().destroy();
}

}  // namespace vantor
