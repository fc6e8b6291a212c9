#pragma once
// Every enemy on the blocks: hops (or rolls) diagonally towards the character, loses health to
// bullets, kills the character on contact unless it is invincible, and removes itself through
// the game controller when it dies or leaves the play volume. Its object carries the tag
// "Enemy", a RigidBody, a trigger collider, a MeshRenderer, an AudioSource and an Animator whose
// "jumping" flag it keeps up to date while a move is under way. The kind is
// `enemyNum`: 3 double-hops, 4 rolls, 5 is the king blob; any other value is a plain hopper.

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/RigidBody.h"
#include "engine/Template.h"
#include "game/gameplay/GameEventFeed.h"

namespace vantor {

// Rigid-body settings of the enemy templates, shared by the scene and the tests. A hop is one
// step of a 280 push along the move and 500 up. With mass 1.6 that is 3.5 m/s along the
// diagonal (2.47 per axis) and 6.25 m/s up; the game scene's gravity of 28 turns it into an
// arc about 0.64 high that has crossed one unit of x after 21 steps (0.42 s), back within
// 0.04 of its start height, before half a hop for any template `inputTime` of 0.75 s or more
// (the shortest is 1.0: half a hop of 0.55 s). There is no contact solver, so an idle enemy
// holds itself against gravity between moves. The roller flies without gravity, which would
// drop it off the field during a roll; it is heavier: its 500 push gives it 5 m/s, so one
// step moves its watched diagonal coordinate by 0.14, well inside the 0.3 window in which it
// stops (at mass 1 a step of 0.28 could only just not jump over it).
inline constexpr float kEnemyMass = 1.6f;
inline constexpr float kRollerMass = 2.0f;
inline constexpr float kEnemyDrag = 0.0f;
inline constexpr bool kEnemyUseGravity = true;
inline constexpr bool kRollerUseGravity = false;
// The game scene's world gravity (straight down). Only the hopping enemies use gravity there.
inline constexpr float kHopGravity = 28.0f;

class enemyController : public engine::Component {
public:
    static constexpr int kDoubleHopper = 3;
    static constexpr int kRoller = 4;
    static constexpr int kKingBlob = 5;
    static constexpr float kRestHeight = 0.8f;  // where every hop is settled

    // --- set by the scene (the templates) ---
    int health = 1;
    int enemyNum = 1;
    engine::AudioClipRef jumpSound, deathSound;
    engine::TemplateRef effect;  // the death effect
    int goldDrop = 0;            // points for a bullet kill, gold for a robot kill
    float inputTime = 1;         // pause between moves; doubled by Slowed

    // --- state others read ---
    bool jumping = false;  // a hop or roll is under way
    // Offsets to the character (enemy minus character); the roller keeps diagonal coordinates
    // of the character here and its own in diffX2/diffZ2.
    float diffX = 0, diffZ = 0, diffX2 = 0, diffZ2 = 0;
    int dir = 0;  // the roller's axis, 1 or 2; 0 before its first roll

    // Golden: double health (the spawner also gives it the golden material).
    void doubleHealth();
    // Halves health (integer division) unless it is exactly 1.
    void Poison();
    // Doubles the pause between moves.
    void Slowed();
    // Stops acting. The body keeps its velocity but is parked (kinematic) until the release:
    // with no floor to stop it and the hop's end no longer checked, an enemy frozen in mid-hop
    // would otherwise fly or fall on out of the play volume and be killed by the bounds check.
    void freezeEnemy();
    // Resumes with the velocity it had, so a hop cut short by the freeze carries on for the
    // time it had left; the next move comes after the normal wait.
    void unFreezeEnemy();
    // The freeze effect's look: `ice` replaces the enemy's material until thaw() puts back the
    // one it had (golden, poisoned, slowed or plain). Showing it again keeps the saved look.
    // Only the freeze effect shows it; the other holds (a prompt, a lost life, the robot's
    // blast) leave the look alone.
    void showIce(const engine::MaterialRef& ice);
    void thaw();
    // Clears the blocks next to the respawn point (blocks 1, 2, 3 and 5): the enemy is put
    // down, at rest, on a block further off.
    void moveAwayFromStart();
    // Kills the enemy when it is outside the play volume.
    void checkIfOutOfBounds();
    // Hands the enemy to the game controller for removal and spawns the death effect.
    void KillEnemy(EnemyDeath cause = EnemyDeath::ability);

    // --- read-only views for tools and tests ---
    bool isBuffed() const { return buffed; }
    bool isFrozen() const { return frozen; }
    bool isIcy() const { return icy; }
    bool isFalling() const { return falling; }
    bool inDoubleJump() const { return doubleJump; }
    float nextMoveTime() const { return nextTime; }
    float halfJumpTime() const { return jumpTime; }
    engine::Vec3 hopStart() const { return startPos; }
    engine::Vec3 settledAt() const { return newPos; }

protected:
    void onCreate() override;
    void onStep() override;
    void onTriggerBegin(engine::Object& other) override;

private:
    void decideMove();
    void jump();
    void vroom();
    void continueHop();
    void continueRoll();
    void hold();
    void rest();
    void endMove();
    void touchedPlayer(engine::Object& player);
    void hitByBullet(engine::Object& bullet);
    void playMoveSound();
    void playDeathSound();
    bool volumeOn() const;
    // Shows a move under way on the animator, for the hop's squash and stretch.
    void showMove();
    // Changes the look; while the ice shows, the change waits for the thaw.
    void setLook(const engine::MaterialRef& material);

    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::RigidBody> rb;
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Ref<engine::Animator> animator;
    bool falling = false;
    float waitTime = 2;  // before the first move and after a freeze ends
    float jumpTime = 0;  // half the length of a hop, fixed at creation
    float halfJump = 0;  // when the current hop turns downward
    float nextJump = 0;  // latest end of a hop that has turned
    float nextTime = 0;  // earliest next move decision
    bool stop = false;   // the hop has covered one unit along x
    bool buffed = false;
    engine::MaterialRef normalMaterial;
    engine::MaterialRef lookUnderIce;  // the material the ice covers
    bool icy = false;
    bool frozen = false;
    float frozenAt = 0;  // when the current hold began
    bool doubleJump = false;
    engine::Vec3 startPos{};  // where the current or last hop began
    engine::Vec3 newPos{};    // where the last hop was settled
    engine::Ref<engine::Object> player;
};

}  // namespace vantor
