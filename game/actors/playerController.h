#pragma once
// The player's character: turns touches on the four screen quarters (or the arrow keys) into
// diagonal hops from block to block, fires bullets on its own along its heading, reports the
// block under it to the game controller every frame, and dies (or teleports) when it leaves the
// playfield. Its object carries the tag "Player", a RigidBody, a trigger collider and an
// Animator.

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/MeshRenderer.h"
#include "engine/Ref.h"
#include "engine/RigidBody.h"
#include "engine/Template.h"
#include "game/actors/TutorialHops.h"
#include "game/data/HopDirection.h"

namespace vantor {

class GameController;

// Rigid-body settings of the character, shared by the scene and the tests.
// A hop is one physics step of the 300 force (dv = F dt / m) and then free flight until the
// landing test stops the body once it has travelled sqrt(2) - 0.05 from where the hop began.
// With mass 1, no drag and no gravity one 0.02 s step gives 6 m/s along the heading, so the
// landing test fires after 12 steps (0.24 s, 1.44 units): a hop is over well before the 0.3 s
// input delay ends, and the character never sinks (there is no contact solver to hold it up).
inline constexpr float kPlayerMass = 1.0f;
inline constexpr float kPlayerDrag = 0.0f;
inline constexpr bool kPlayerUseGravity = false;

class playerController : public engine::Component {
public:
    static constexpr float kHopForce = 300;
    // sqrt(2): a hop ends once it has come within 0.05 of it.
    static constexpr float kLandingDistance = 1.4142135f;
    static constexpr float kBulletHeight = 1.5f;

    // --- set by the scene ---
    engine::TemplateRef bullet;
    engine::Ref<GameController> gc;
    // The visible mesh; the game controller swaps its material while invincibility lasts.
    engine::Ref<engine::MeshRenderer> MeshRenderer;

    // --- written by the game controller too ---
    float nextShot = 0;  // game time of the next automatic shot
    float fireRate = 1;  // seconds between automatic shots
    bool invincible = false;

    // Seconds between shots at a fire-rate upgrade level: 1.05 less 0.05 a level (level 1:
    // 1.0 s, level 10: 0.55 s), in 32-bit floats.
    static float normalFireRate(int frLv);

    // Facing flags: exactly one is set, naming the heading the character faces.
    bool downL = true, downR = false, upL = false, upR = false;

    // Tutorial mode (the tutorial scene's character): only the guided hops pass, no shots.
    bool isTutorial = false;
    engine::Ref<TutorialHops> tutorial;

    bool IsAwaitingTap() const { return isAwaitingTap; }
    void IsAwaitingTap(bool awaiting) { isAwaitingTap = awaiting; }

    // Picks the next idle variant ("idleSelect"): -1 mostly, 0..5 once in 200 each.
    void IdleFinished();
    void FreezeTouch() { freezeTouch = true; }
    void UnfreezeTouch() { freezeTouch = false; }
    // Stops input and movement (the character died, or the restart sequence runs).
    void freezePlayer();
    // Releases it on the start position with no velocity and the start facing flag (the
    // heading is restored by the caller).
    void unFreezePlayer();

    // --- read-only views for the game's tools, bots and tests ---
    bool isHopping() const { return jumping; }
    bool isFrozen() const { return gameOver; }
    bool isTeleporting() const { return teleporting; }
    bool touchFrozen() const { return freezeTouch; }
    float inputReadyTime() const { return nextTime; }
    // Tutorial: drops the taps taken so far, so that a hop the lesson starts to accept now
    // comes only from input given from now on.
    void forgetTaps() { clearTaps(); }
    // The direction the facing flags name.
    HopDirection facing() const;

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onStep() override;

private:
    void reportBlock();
    // Whether the first touch has just begun or is held still.
    bool touchCounts() const;
    // Whether the touch that answered the last prompt is still down (it then steers nothing).
    bool promptTouchHeld();
    void readQuarters();
    void readTutorialKeys();
    // Tutorial: adds the taps of this frame's input (a touch that has just begun on a quarter,
    // an arrow key down) to the quarter flags.
    void takeTutorialInput();

    void checkFalling();
    void autoFire();
    void takeInput();
    bool tutorialLetsThrough() const;
    // The first active direction in the fixed order, if any.
    bool activeDirection(HopDirection& out) const;
    bool isFacing(HopDirection d) const;
    // Sets the facing flags to `d` alone.
    void face(HopDirection d);
    // Sets the heading (pitch and roll 0) and the facing flags.
    void turnTo(HopDirection d);
    void hopTutorial(HopDirection d);
    void jump();
    void landingTest();
    void clearTaps() { tapTR = tapBR = tapTL = tapBL = false; }
    void setAnimation(const char* name, bool value);

    engine::Ref<engine::Animator> animator;
    float inputTime = 0.3f;  // input delay after a hop
    float nextTime = 0;      // earliest time the next input is taken
    engine::Ref<engine::RigidBody> rb;
    engine::Vec3 pos{};       // spawn point of the last bullet
    engine::Vec3 startPos{};  // where the current (or last) hop began
    engine::Vec3 newPos{};    // position at the start of the current physics step
    bool jumping = false;
    bool teleporting = false;
    // One per screen quarter; set by the frame routine, cleared by the step routine.
    bool tapTR = false, tapBR = false, tapTL = false, tapBL = false;
    bool gameOver = false;  // frozen
    bool freezeTouch = false;
    bool isAwaitingTap = false;
    bool promptTouch = false;  // the touch that answered a prompt is still down
    long lastStepFrame = -1;  // frame count of the last physics step
};

}  // namespace vantor
