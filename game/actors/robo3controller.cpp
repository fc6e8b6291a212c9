/*
 * Steers a robot by polling: each frame it searches if it has no target, perhaps decides a hop,
 * then checks whether the current hop is over. A target is kept until its reference empties, and
 * only then is the enemy list rebuilt. An enemy's touch sets the dying flag, which stops that
 * frame work, and a delayed routine then pays for and kills the listed enemies still in range.
 */
#include "game/actors/robo3controller.h"

#include <cmath>
#include <string>

#include "engine/Transform.h"
#include "engine/World.h"
#include "game/actors/enemyController.h"
#include "game/gameplay/GameController.h"

namespace vantor {

namespace {

// Height is ignored and no root is taken, so results compare only with squared limits: an offset
// of (1, 1) gives 2, outside the blast's 1.5, while (1, 0.5) gives 1.25, inside.
float squaredGround(engine::Vec3 a, engine::Vec3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

GameController* findGame(engine::World& world) {
    engine::Object* controller = world.findWithTag("GameController");
    return controller ? controller->get<GameController>() : nullptr;
}

}  // namespace

// A robot at x 2, z 0 with its target at x 0, z 3 has differences 2 and -3, giving "tl" and -45.
// Zero differences fall to the earliest matching case, so both zero also gives "tl". On the bottom
// row only the angle changes; the label still says "bl" or "br".
robo3controller::Heading robo3controller::headingFor(float diffX, float diffZ, float z) {
    bool bottomRow = z < kBottomRowZ;
    if (diffZ <= 0 && diffX >= 0) return {"tl", -45};
    if (diffZ <= 0 && diffX <= 0) return {"tr", 45};
    if (diffX >= 0 && diffZ >= 0) return {"bl", bottomRow ? -45.0f : -135.0f};
    return {"br", bottomRow ? 45.0f : 135.0f};
}

void robo3controller::onStart() {
    animator = object().get<engine::Animator>();
    gc = findGame(world());
    rb = object().get<engine::RigidBody>();
    hasEnemy = dying = false;
    jumpTime = 2;
}

void robo3controller::onFrame() {
    if (dying) return;
    if (!hasEnemy) {
        enemiesArray.clear();
        for (engine::Object* enemy : world().findAllWithTag("Enemy"))
            enemiesArray.emplace_back(enemy);
        if (!enemiesArray.empty()) findEnemy();
    }
    // An empty reference means the search found nothing or the target has gone; clearing hasEnemy
    // makes the next frame search again.
    if (!enemyChasing) {
        hold();
        hasEnemy = false;
    } else if (hasEnemy && world().now() > nextTime && !jumping) {
        decideHop();
    }
    endHop();
    if (animator) animator->setBool("jumping", jumping);
}

void robo3controller::findEnemy() {
    engine::Vec3 here = transform().position();
    engine::Object* nearest = nullptr;
    float best = 0;
    for (const engine::Ref<engine::Object>& enemy : enemiesArray) {
        if (!enemy) continue;
        float d = squaredGround(enemy->transform().position(), here);
        if (!nearest || d < best) nearest = enemy.get(), best = d;
    }
    enemyChasing = nearest;
    hasEnemy = true;
}

void robo3controller::decideHop() {
    // A kinematic body would not respond to the push, and leftover velocity would add to it, so
    // both are dealt with before the jump.
    if (rb) rb->isKinematic = false;
    hold();
    engine::Vec3 here = transform().position();
    engine::Vec3 there = enemyChasing->transform().position();
    diffX = here.x - there.x;
    diffZ = here.z - there.z;
    Heading heading = headingFor(diffX, diffZ, here.z);
    world().log().info(heading.label);
    transform().setRotation(engine::Quat::yaw(heading.degrees));
    nextTime = world().now() + inputTime;
    jump();
}

void robo3controller::jump() {
    // Must be reset here: endHop runs later in the same frame and would measure from the previous
    // hop's start, ending this one at once.
    startPos = transform().position();
    if (rb) rb->addForce(transform().forward() * kPush, engine::ForceMode::Force);
    jumping = true;
    // With jumpTime 2, a hop begun at 10 that never covers its distance ends on the first frame
    // after 14.
    nextJump = world().now() + 2 * jumpTime;
}

// A hop ends once it has covered one unit of x, or when its time is up; it is settled at the
// rest height where it stands.
void robo3controller::endHop() {
    engine::Vec3 p = transform().position();
    // Measuring x alone is enough because every heading is diagonal, so a unit of x goes with a
    // unit of z.
    if (std::fabs(p.x - startPos.x) >= 1) stop = true;
    if ((world().now() > nextJump && jumping) || stop) {
        hold();
        newPos = {p.x, kRestHeight, p.z};
        transform().setPosition(newPos);
        stop = jumping = false;
    }
}

void robo3controller::hold() {
    if (!rb) return;
    rb->velocity = {};
    rb->angularVelocity = {};
}

void robo3controller::onTriggerBegin(engine::Object& other) {
    if (other.tag() == "Enemy") blowUp();
}

bool robo3controller::inBlast(const engine::Object& enemy) const {
    return squaredGround(enemy.transform().position(), transform().position()) <=
           kBlastRadiusSquared;
}

void robo3controller::blowUp() {
    if (animator) animator->setBool("dead", true);
    dying = true;
    // With dying set, onFrame no longer reaches endHop, so a hop in progress has to be stopped
    // here.
    hold();
    for (const engine::Ref<engine::Object>& enemy : enemiesArray)
        if (enemy && inBlast(*enemy))
            if (auto* controller = enemy->get<enemyController>()) controller->freezeEnemy();
    startRoutine(death());
}

engine::Routine robo3controller::death() {
    co_await engine::waitSeconds(kBlastDelay);
    int killed = 0;
    for (const engine::Ref<engine::Object>& enemy : enemiesArray) {
        // Range is tested again after the delay, so an enemy that has left the blast or already
        // gone neither pays nor counts.
        if (!enemy || !inBlast(*enemy)) continue;
        auto* controller = enemy->get<enemyController>();
        // Gold, pose and kind are read before the kill, while the enemy is still there. One
        // without a controller pays 0 and is destroyed directly.
        int gold = controller ? controller->goldDrop : 0;
        if (gc) gc->addGold(gold);
        if (effect)
            world().spawn(*effect, enemy->transform().position(), enemy->transform().rotation());
        if (gc)
            gc->events.emit(world().now(), "robot_kill",
                            {{"kind", controller ? controller->enemyNum : 0}, {"gold", gold}});
        ++killed;
        if (controller)
            controller->KillEnemy(EnemyDeath::robot);
        else
            enemy->destroy();
    }
    if (effect) world().spawn(*effect, transform().position(), transform().rotation());
    if (gc) gc->events.emit(world().now(), "robot_blast", {{"enemies_killed", killed}});
    object().destroy();
}

}  // namespace vantor
