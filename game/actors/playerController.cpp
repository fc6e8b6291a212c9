#include "game/actors/playerController.h"

#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/data/Playfield.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"

namespace vantor {

namespace {

// Fire interval at fire-rate level 0; each level takes 0.05 s off (level 10: 0.55 s).
constexpr float kBaseFireRate = 1.05f;
constexpr float kFireRatePerLevel = -0.05f;
// One input-ready step in this many plays the spin animation.
constexpr int kSpinOdds = 115;
// Idle variants: draws of 194..199 out of 0..199 pick variants 0..5; the rest the plain idle.
constexpr int kIdleDraws = 200;
constexpr int kFirstIdleVariantDraw = 194;

}  // namespace

float playerController::normalFireRate(int frLv) {
    return kBaseFireRate + static_cast<float>(frLv) * kFireRatePerLevel;
}

void playerController::onCreate() {
    animator = object().get<engine::Animator>();
}

void playerController::onStart() {
    setAnimation("jumping", false);
    setAnimation("spinJumping", false);
    nextShot = 0;
    fireRate = normalFireRate(savedData::readInt(world().prefs(), keys::frLv));
    tapTR = tapBR = tapTL = tapBL = false;
    gameOver = false;
    jumping = false;
    invincible = false;
    inputTime = 0.3f;
    nextTime = 0;
    face(playfield::startFacing);
    rb = object().get<engine::RigidBody>();
}

// --- every frame: block report and input ---

void playerController::onFrame() {
    if (!isTutorial) reportBlock();
    const engine::Input& input = world().input();
    if (promptTouchHeld()) return;
    if (!touchCounts()) {
        if (!((isTutorial || isAwaitingTap) && input.anyKeyPressed())) return;
    }
    if (isAwaitingTap) {
        // The tap belongs to the in-game prompt that waits for it, not to steering.
        isAwaitingTap = false;
        promptTouch = touchCounts();
        if (gc) gc->ProgressTutorial();
        return;
    }
    if (isTutorial) {
        // The step takes the tutorial's input as it comes; a frame that ran no step keeps
        // its taps for the next one, so a quick tap is never lost.
        if (lastStepFrame != world().time().frameCount) takeTutorialInput();
        return;
    }
    readQuarters();
}

void playerController::reportBlock() {
    if (!gc) return;
    engine::Vec3 p = transform().position();
    gc->progress.playerBlock = playfield::setCurBlock(p.x, p.z);
}

// The touch that answered a prompt steers nothing while it stays down; it is spent once it is
// lifted or a new touch begins.
bool playerController::promptTouchHeld() {
    if (!promptTouch) return false;
    const engine::Input& input = world().input();
    promptTouch = input.touchCount() > 0 && input.touch(0).phase != engine::TouchPhase::Began;
    return promptTouch;
}

bool playerController::touchCounts() const {
    const engine::Input& input = world().input();
    if (input.touchCount() < 1) return false;
    engine::TouchPhase phase = input.touch(0).phase;
    return phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Stationary;
}

void playerController::readQuarters() {
    const engine::Input& input = world().input();
    engine::Vec2 p = input.touch(0).position;
    float w = static_cast<float>(input.screenWidth() / 2);
    float h = static_cast<float>(input.screenHeight() / 2);
    // Flags are only set here; a touch exactly on a midline sets nothing for that half.
    if (p.x > w && p.y > h) tapTR = true;
    if (p.x < w && p.y > h) tapTL = true;
    if (p.x > w && p.y < h) tapBR = true;
    if (p.x < w && p.y < h) tapBL = true;
}

// In the tutorial each arrow key down (held, or pressed and let go since the last frame) sets
// its quarter's flag.
void playerController::readTutorialKeys() {
    const engine::Input& input = world().input();
    auto down = [&](HopDirection d) {
        return input.keyHeld(hopKey(d)) || input.keyPressed(hopKey(d));
    };
    tapTR = tapTR || down(HopDirection::UpRight);
    tapTL = tapTL || down(HopDirection::UpLeft);
    tapBR = tapBR || down(HopDirection::DownRight);
    tapBL = tapBL || down(HopDirection::DownLeft);
}

// Touches on the quarters steer the tutorial as they steer the game, so the corner prompts
// work on a touch screen too; only a touch that has just begun counts, so a finger that came
// down before the prompt showed asks for nothing.
void playerController::takeTutorialInput() {
    readTutorialKeys();
    const engine::Input& input = world().input();
    if (input.touchCount() > 0 && input.touch(0).phase == engine::TouchPhase::Began) readQuarters();
}

// --- every physics step: motion, falling, firing ---

void playerController::onStep() {
    if (!rb) return;
    newPos = transform().position();
    if (gameOver) {
        rb->isKinematic = true;
        return;
    }
    rb->isKinematic = false;
    lastStepFrame = world().time().frameCount;
    // The tutorial's input is read in the step that takes it, so a hop starts in the very
    // frame of the touch or key.
    if (isTutorial) takeTutorialInput();
    checkFalling();
    if (!isTutorial) autoFire();
    if (world().now() > nextTime && !jumping && !freezeTouch) takeInput();
    landingTest();
}

void playerController::checkFalling() {
    engine::Vec3 p = transform().position();
    bool off = (!teleporting && playfield::pastLeftSide(p)) || playfield::pastRightSide(p) ||
               playfield::pastFrontEdge(p);
    if (!off) return;
    bool teleporterOwned = savedData::readInt(world().prefs(), keys::Teleporter) == 1;
    if (teleporterOwned && playfield::inTeleportZone(p)) {
        // Deliberately at error level: a progress line kept where log readers look for it (see
        // ARCHITECTURE.md, "Names and log levels").
        world().log().error("Teleporting");
        transform().setPosition({0, p.y, playfield::teleportArrivalZ});
        teleporting = true;
        return;
    }
    if (gc) gc->killPlayer();
}

void playerController::autoFire() {
    float now = world().now();
    if (!(now > nextShot)) return;
    engine::Vec3 p = transform().position();
    pos = {p.x, kBulletHeight, p.z};
    nextShot = now + fireRate;
    if (bullet) world().spawn(*bullet, pos, transform().rotation());
}

void playerController::takeInput() {
    teleporting = false;
    if (isTutorial && !tutorialLetsThrough()) {
        // A tap the lesson does not ask for now is dropped, not kept for a later prompt.
        clearTaps();
        return;
    }
    if (world().random().intRange(1, kSpinOdds + 1) == kSpinOdds)
        setAnimation("spinJumping", true);
    else
        setAnimation("jumping", true);
    HopDirection d;
    if (!activeDirection(d)) return;
    if (isTutorial) {
        hopTutorial(d);
        return;
    }
    if (isFacing(d)) {
        nextTime = world().now() + inputTime;
        startPos = transform().position();
        jump();
        return;
    }
    // A new direction only turns the character (and its stream of bullets).
    turnTo(d);
    nextTime = world().now() + inputTime / 3;
}

bool playerController::tutorialLetsThrough() const {
    if (!tutorial) return false;
    TutorialHopState s = tutorial->hopState();
    if (!s.hopOpen) return false;
    return (tapBL && s.canFirstTap && !s.firstTap) || (tapTR && s.firstTap && !s.secondTap) ||
           (tapTL && s.secondTap && !s.thirdTap) || (tapBR && s.thirdTap && !s.fourthTap);
}

bool playerController::activeDirection(HopDirection& out) const {
    const engine::Input& input = world().input();
    for (HopDirection d : kHopOrder) {
        bool tapped = d == HopDirection::UpRight    ? tapTR
                      : d == HopDirection::DownLeft ? tapBL
                      : d == HopDirection::UpLeft   ? tapTL
                                                    : tapBR;
        if (tapped || input.keyHeld(hopKey(d))) {
            out = d;
            return true;
        }
    }
    return false;
}

void playerController::hopTutorial(HopDirection d) {
    if (!tutorial) return;
    TutorialHopState s = tutorial->hopState();
    bool expected = s.hopOpen && ((d == HopDirection::DownLeft && !s.firstTap) ||
                    (d == HopDirection::UpRight && s.firstTap && !s.secondTap) ||
                    (d == HopDirection::UpLeft && s.secondTap && !s.thirdTap) ||
                    (d == HopDirection::DownRight && s.thirdTap && !s.fourthTap));
    if (!expected) return;
    turnTo(d);
    nextTime = world().now() + inputTime;
    startPos = transform().position();
    jump();
    switch (d) {
        case HopDirection::DownLeft:
            tutorial->startRoutine(tutorial->fadeToTR());
            break;
        case HopDirection::UpRight:
            tutorial->startRoutine(tutorial->fadeToTL());
            break;
        case HopDirection::UpLeft:
            tutorial->startRoutine(tutorial->fadeToBR());
            break;
        case HopDirection::DownRight:
            tutorial->startRoutine(tutorial->fadeToShoot());
            break;
    }
}

bool playerController::isFacing(HopDirection d) const {
    switch (d) {
        case HopDirection::UpRight:
            return upR;
        case HopDirection::DownLeft:
            return downL;
        case HopDirection::UpLeft:
            return upL;
        case HopDirection::DownRight:
            return downR;
    }
    return false;
}

HopDirection playerController::facing() const {
    for (HopDirection d : kHopOrder)
        if (isFacing(d)) return d;
    return HopDirection::DownLeft;
}

void playerController::turnTo(HopDirection d) {
    transform().setRotation(engine::Quat::euler(0, hopHeading(d), 0));
    face(d);
}

void playerController::face(HopDirection d) {
    upR = d == HopDirection::UpRight;
    downL = d == HopDirection::DownLeft;
    upL = d == HopDirection::UpLeft;
    downR = d == HopDirection::DownRight;
}

void playerController::jump() {
    startPos = transform().position();
    rb->addForce(transform().forward() * kHopForce, engine::ForceMode::Force);
    jumping = true;
}

// Stops the body dead once it has travelled sqrt(2) - 0.05 from where the last hop began.
void playerController::landingTest() {
    if (engine::Vec3::distance(startPos, newPos) + 0.05f < kLandingDistance) return;
    rb->velocity = {};
    rb->angularVelocity = {};
    clearTaps();
    setAnimation("jumping", false);
    setAnimation("spinJumping", false);
    jumping = false;
}

// --- operations for the game controller and the scene ---

void playerController::IdleFinished() {
    int draw = world().random().intRange(0, kIdleDraws);
    int variant = draw >= kFirstIdleVariantDraw ? draw - kFirstIdleVariantDraw : -1;
    if (animator) animator->setInt("idleSelect", variant);
}

void playerController::freezePlayer() {
    teleporting = false;
    setAnimation("jumping", false);
    setAnimation("spinJumping", false);
    gameOver = true;
}

void playerController::unFreezePlayer() {
    gameOver = false;
    if (rb) {
        rb->velocity = {};
        rb->angularVelocity = {};
    }
    transform().setPosition(playfield::startPosition);
    tapTR = tapBR = tapTL = tapBL = false;
    jumping = false;
    face(playfield::startFacing);
}

void playerController::setAnimation(const char* name, bool value) {
    if (animator) animator->setBool(name, value);
}

}  // namespace vantor
