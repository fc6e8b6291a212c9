#include "game/actors/enemyController.h"

#include <cmath>

#include "engine/Transform.h"
#include "engine/World.h"
#include "game/actors/bulletFly.h"
#include "game/actors/enemyMove.h"
#include "game/actors/playerController.h"
#include "game/data/Playfield.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"

namespace vantor {

namespace {

constexpr float kHopPush = 280;   // along the move
constexpr float kHopLift = 500;   // straight up, then straight down at the turn
constexpr float kRollPush = 500;  // along the move
constexpr float kPitch = 270;     // with yaw 180, the forward axis points straight up
constexpr float kYaw = 180;
constexpr float kDoubleHopWait = 2;
constexpr float kLineUpBand = 0.15f;     // a roll stops when the diagonals are this close
constexpr float kRollerFloorZ = -0.95f;  // a roller below this z is on the bottom row
// The king blob is put back above block 13 when it touches the character.
constexpr engine::Vec3 kKingBlobRetreat{0, 1, -1};

// Diagonal coordinates: a roll up-right or down-left changes only v, up-left or down-right
// only u.
float diagonalU(engine::Vec3 p) {
    return p.x - p.z + 3;
}
float diagonalV(engine::Vec3 p) {
    return -p.x - p.z + 3;
}

}  // namespace

void enemyController::onCreate() {
    buffed = false;
    renderer = object().get<engine::MeshRenderer>();
    if (renderer) normalMaterial = renderer->sharedMaterial();
    sound = object().get<engine::AudioSource>();
    animator = object().get<engine::Animator>();
    player = world().findWithTag("Player");

    jumping = falling = stop = frozen = doubleJump = icy = false;
    waitTime = 2;
    jumpTime = (inputTime + 0.1f) * 0.5f;
    nextJump = 0;
    nextTime = world().now() + 2;

    rb = object().get<engine::RigidBody>();
    hold();
    dir = 0;
}

// --- operations for the spawner and the game controller ---

void enemyController::doubleHealth() {
    buffed = true;
    health *= 2;
}

void enemyController::Poison() {
    if (health == 1) return;
    buffed = false;
    health /= 2;
}

void enemyController::Slowed() {
    buffed = false;
    inputTime *= 2;
}

void enemyController::freezeEnemy() {
    if (!frozen) frozenAt = world().now();
    frozen = true;
    if (rb) rb->isKinematic = true;
}

void enemyController::unFreezeEnemy() {
    if (frozen) {
        // The hop's clock stood still with the body: a hop cut short carries on for the time
        // it had left, instead of being settled at once wherever it hung (off the blocks, out
        // of every line of fire, for good).
        float held = world().now() - frozenAt;
        halfJump += held;
        nextJump += held;
    }
    frozen = false;
    if (rb) rb->isKinematic = false;
    nextTime = world().now() + waitTime;
}

void enemyController::showIce(const engine::MaterialRef& ice) {
    if (icy || !renderer || !ice) return;
    icy = true;
    lookUnderIce = renderer->sharedMaterial();
    renderer->setSharedMaterial(ice);
}

void enemyController::thaw() {
    if (!icy) return;
    icy = false;
    if (renderer) renderer->setSharedMaterial(lookUnderIce);
    lookUnderIce.reset();
}

void enemyController::setLook(const engine::MaterialRef& material) {
    if (icy)
        lookUnderIce = material;
    else if (renderer)
        renderer->setSharedMaterial(material);
}

void enemyController::moveAwayFromStart() {
    engine::Vec3 p = transform().position();
    if (!(p.z > 0.5f && p.x > -1.5f && p.x < 1.5f)) return;
    // A hop under way ends there, settled as every hop is; a roll keeps its height.
    float y = jumping && enemyNum != kRoller ? kRestHeight : p.y;
    engine::Vec3 to{2, y, 1};
    if (p.x < -0.5f) {
        to = {-2, y, 1};
    } else if (p.x < 0.5f) {
        float r = world().random().unit();
        to = r > 0.5f ? engine::Vec3{-1, y, 0} : engine::Vec3{1, y, 0};
    }
    // Put down at rest on that block: a move carried on from there would end off the grid.
    transform().setPosition(to);
    startPos = newPos = to;
    endMove();
}

void enemyController::checkIfOutOfBounds() {
    if (playfield::enemyBounds.outside(transform().position())) KillEnemy(EnemyDeath::boundary);
}

void enemyController::KillEnemy(EnemyDeath cause) {
    engine::Object* controller = world().findWithTag("GameController");
    GameController* game = controller ? controller->get<GameController>() : nullptr;
    if (game)
        game->killEnemy(object(), false, cause);
    else
        object().destroy();  // no game to hand it to: it still leaves the field
    if (effect) world().spawn(*effect, startPos, engine::Quat::identity());
}

// --- every physics step ---

void enemyController::onStep() {
    if (frozen || !rb) return;
    if (world().now() > nextTime) {
        checkIfOutOfBounds();
        if (object().destroyed()) return;
        if (!jumping) decideMove();
    }
    if (enemyNum == kRoller)
        continueRoll();
    else
        continueHop();
    if (!jumping) rest();
    showMove();
}

void enemyController::showMove() {
    if (animator) animator->setBool("jumping", jumping);
}

void enemyController::decideMove() {
    rb->isKinematic = false;
    hold();
    engine::Vec3 p = transform().position();
    if (player) {
        engine::Vec3 target = player->transform().position();
        diffX = p.x - target.x;
        diffZ = p.z - target.z;
    }
    EnemyMove move = enemyMoveFor(diffX, diffZ, p.z);
    float roll = move.roll;
    if (move.tie) roll = chosenRoll(move, world().random().intRange(0, 2) == 0);
    transform().setRotation(engine::Quat::euler(kPitch, kYaw, roll));

    float now = world().now();
    if (enemyNum == kDoubleHopper)
        nextTime = now + (doubleJump ? kDoubleHopWait : jumpTime);
    else
        nextTime = now + inputTime;
    startPos = p;
    if (enemyNum == kRoller) {
        dir = move.axis;
        vroom();
    } else {
        jump();
    }
}

void enemyController::jump() {
    if (enemyNum == kDoubleHopper) doubleJump = !doubleJump;
    playMoveSound();
    rb->addForce(transform().up() * -kHopPush, engine::ForceMode::Force);
    rb->addForce(transform().forward() * kHopLift, engine::ForceMode::Force);
    jumping = true;
    float now = world().now();
    halfJump = now + jumpTime;
    nextJump = now + 2 * jumpTime;
}

void enemyController::vroom() {
    rb->addForce(transform().up() * -kRollPush, engine::ForceMode::Force);
    jumping = true;
    playMoveSound();
}

// A hop ends when it has moved one unit across, or 2 x jumpTime after it began if it turned
// but fell short; it ends resting at the rest height.
void enemyController::continueHop() {
    if (!jumping) return;
    float now = world().now();
    if (now > halfJump && !falling) {
        hold();
        rb->addForce(transform().forward() * -kHopLift, engine::ForceMode::Force);
        falling = true;
    }
    engine::Vec3 p = transform().position();
    if (std::fabs(p.x - startPos.x) >= 1) stop = true;
    if ((now > nextJump && jumping && falling) || stop) {
        hold();
        newPos = {p.x, kRestHeight, p.z};
        transform().setPosition(newPos);
        stop = jumping = falling = false;
    }
}

// A roll stops when the roller crosses the character's diagonal line or rolls down onto the
// bottom row. After a tie the axis may watch a coordinate the roll does not change: then only the
// bottom row (or the bounds check) ends it.
void enemyController::continueRoll() {
    if (player) {
        engine::Vec3 target = player->transform().position();
        engine::Vec3 self = transform().position();
        diffX = diagonalU(target);
        diffZ = diagonalV(target);
        diffX2 = diagonalU(self);
        diffZ2 = diagonalV(self);
    }
    if (!jumping) return;
    float gap = dir == 1 ? diffZ - diffZ2 : diffX - diffX2;
    if (gap > -kLineUpBand && gap < kLineUpBand) {
        endMove();
        nextTime = world().now() + inputTime;
    }
    // Only a roll that goes down stops at the bottom row; one that starts there rolls away.
    float z = transform().position().z;
    if (z < kRollerFloorZ && z < startPos.z) endMove();
}

void enemyController::endMove() {
    hold();
    stop = jumping = falling = false;
}

// Also drops a push queued earlier in the same step, so a move that ends in the step it turned
// or started comes to rest where it is placed.
void enemyController::hold() {
    if (!rb) return;
    rb->velocity = {};
    rb->angularVelocity = {};
    rb->clearPending();
}

// Between moves: held still and, with no floor under it, against gravity too, so the body
// stays exactly where its last move was settled.
void enemyController::rest() {
    hold();
    if (rb && rb->useGravity)
        rb->addForce(-world().physics().gravity, engine::ForceMode::Acceleration);
}

// --- contact ---

void enemyController::onTriggerBegin(engine::Object& other) {
    if (other.tag() == "Player")
        touchedPlayer(other);
    else if (other.tag() == "bullet")
        hitByBullet(other);
}

void enemyController::touchedPlayer(engine::Object& character) {
    if (enemyNum == kKingBlob) {
        transform().setPosition(kKingBlobRetreat);
    } else {
        playDeathSound();
        KillEnemy(EnemyDeath::contact);
    }
    auto* pc = character.get<playerController>();
    if (pc && pc->invincible) return;
    engine::Object* controller = world().findWithTag("GameController");
    if (auto* game = controller ? controller->get<GameController>() : nullptr) game->killPlayer();
}

void enemyController::hitByBullet(engine::Object& bullet) {
    auto* fly = bullet.get<bulletFly>();
    int damage = fly ? fly->damage : 0;
    bullet.destroy();
    health -= damage;
    // A golden enemy loses its look at the first hit even when it survives it.
    if (buffed && renderer) setLook(normalMaterial);
    if (health > 0) return;
    if (enemyNum == kKingBlob) world().prefs().setInt(keys::ACH_KillBlob, 1);
    engine::Object* controller = world().findWithTag("GameController");
    if (auto* game = controller ? controller->get<GameController>() : nullptr)
        game->addScore(goldDrop);
    playDeathSound();
    engine::Vec3 p = transform().position();
    startPos = {p.x, 0.5f, p.z};
    KillEnemy(EnemyDeath::bullet);
}

// --- sound ---

bool enemyController::volumeOn() const {
    return savedData::soundOn(world().prefs());
}

void enemyController::playMoveSound() {
    if (!sound) return;
    sound->clip = jumpSound;
    if (volumeOn()) sound->play();
}

void enemyController::playDeathSound() {
    engine::Object* audio = world().findWithTag("audio");
    auto* source = audio ? audio->get<engine::AudioSource>() : nullptr;
    if (source && deathSound) source->playOneShot(deathSound);
}

}  // namespace vantor
