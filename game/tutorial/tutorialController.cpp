#include "game/tutorial/tutorialController.h"

#include <string>

#include "engine/Graphic.h"
#include "engine/Guarded.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "game/actors/playerController.h"
#include "game/data/PrefKeys.h"
#include "game/shell/SceneIndex.h"

namespace vantor {

namespace {

using engine::waitSeconds;

// Every fade runs to transparent white in real time, alpha included.
void fadeOut(engine::Graphic* graphic, float seconds) {
    if (graphic) graphic->crossFadeColor({1, 1, 1, 0}, seconds, true);
}

void setShown(engine::Component* graphic, bool shown) {
    if (graphic) graphic->object().setActive(shown);
}

engine::Text* textAt(const std::vector<engine::Ref<engine::Text>>& texts, int index) {
    if (index < 0 || index >= static_cast<int>(texts.size())) return nullptr;
    return texts[static_cast<std::size_t>(index)].get();
}

}  // namespace

TutorialHopState tutorialController::hopState() const {
    return {canFirstTap, firstTap, secondTap, thirdTap, fourthTap, hopOpen};
}

void tutorialController::onStart() {
    world().setTimeScale(1);
    if (engine::Object* character = player.get()) {
        rb = character->get<engine::RigidBody>();
        anim = character->get<engine::Animator>();
    }
    curText = 0;
    for (int i = 0; i < static_cast<int>(tutTexts.size()); ++i) showText(i, false);
    showText(0, true);
    for (engine::Image* corner : {botRight.get(), topRight.get(), botLeft.get(), topLeft.get()})
        setShown(corner, false);
    halfJump = 0.2f;
    jumpTime = 0.3f;
    jumping = firstTap = secondTap = thirdTap = spawnEnem = shooting = endTime = hopOpen = false;
    listenToHopEvents();
    startRoutine(howToPlay());
}

void tutorialController::onFrame() {
    if (endTime && touchJustBegan()) finishTutorial();
    if (shooting && world().now() > nextShot) fireAtTargets();
}

bool tutorialController::touchJustBegan() const {
    const engine::Input& input = world().input();
    return input.touchCount() > 0 && input.touch(0).phase == engine::TouchPhase::Began;
}

void tutorialController::finishTutorial() {
    // One departure: a second touch in the same frame must not save and load again.
    if (leaving_) return;
    leaving_ = true;
    world().prefs().setInt(keys::tutComplete, 1);
    world().prefs().save();
    world().loadScene(sceneIndex::game);
}

void tutorialController::fireAtTargets() {
    nextShot = world().now() + 2;
    engine::RigidBody* body = rb.get();
    if (!body) return;
    engine::Transform& character = body->transform();
    pos = {character.position().x, 1.5f, character.position().z};
    if (bullet) world().spawn(*bullet, pos, character.rotation());
    // The target stands above block 14, on the line of the bullets.
    if (spawnEnem && basicEnemy) world().spawn(*basicEnemy, {2, 1, -1}, transform().rotation());
}

void tutorialController::showText(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(tutTexts.size())) return;
    setShown(tutTexts[static_cast<std::size_t>(index)].get(), shown);
}

void tutorialController::nextText() {
    showText(curText, false);
    ++curText;
    showText(curText, true);
}

// --- the lesson ---
// Every routine here runs on this controller (the character starts the prompts on it), so it
// ends with the controller and may use its members after any wait.

engine::Routine tutorialController::nextInstruction(float seconds, engine::Ref<engine::Image> from,
                                                    engine::Ref<engine::Image> to) {
    fadeOut(textAt(tutTexts, curText), seconds);
    fadeOut(from.get(), seconds);
    co_await waitSeconds(seconds);
    setShown(from.get(), false);
    nextText();
    setShown(to.get(), true);
    openHopOf(to.get());
}

void tutorialController::openHopOf(const engine::Image* prompt) {
    if (!prompt) return;
    // In the frame its prompt is drawn first, no earlier and no later.
    if (prompt == botLeft.get()) canFirstTap = true;
    if (prompt == topRight.get()) firstTap = true;
    if (prompt == topLeft.get()) secondTap = true;
    if (prompt == botRight.get()) thirdTap = true;
    hopOpen = true;
    // What was touched or pressed before the prompt could be seen asks for nothing.
    if (engine::Object* character = player.get())
        if (auto* steering = character->get<playerController>()) steering->forgetTaps();
}

engine::Routine tutorialController::howToPlay() {
    co_await waitSeconds(5);
    co_await nextInstruction(1, {}, botLeft);
}

// Each runs from the hop its prompt asked for, which closes that prompt's hop at once.

engine::Routine tutorialController::fadeToTR() {
    canFirstTap = hopOpen = false;
    co_await nextInstruction(2, botLeft, topRight);
}

engine::Routine tutorialController::fadeToTL() {
    hopOpen = false;
    co_await nextInstruction(2, topRight, topLeft);
}

engine::Routine tutorialController::fadeToBR() {
    hopOpen = false;
    co_await nextInstruction(2, topLeft, botRight);
}

engine::Routine tutorialController::fadeToShoot() {
    fourthTap = true;
    hopOpen = false;
    co_await nextInstruction(2, botRight, {});
    shooting = true;
    nextShot = world().now() + 1;
    co_await waitSeconds(3);
    // Targets appear, then a last reminder, then the closing words.
    co_await nextInstruction(2, {}, {});
    spawnEnem = true;
    co_await waitSeconds(3);
    co_await nextInstruction(2, {}, {});
    co_await waitSeconds(3);
    co_await nextInstruction(2, {}, {});
    co_await waitSeconds(1);
    endTime = true;
}

// --- scripted hops ---

void tutorialController::listenToHopEvents() {
    engine::Animator* animator = anim.get();
    if (!animator) return;
    animator->addEventListener(
        engine::guarded(*this, [](tutorialController& tutorial, const std::string& name) {
            if (name == "setBotLeft") tutorial.setBotLeft();
            if (name == "setTopRight") tutorial.setTopRight();
            if (name == "setTopLeft") tutorial.setTopLeft();
            if (name == "setBotRight") tutorial.setBotRight();
        }));
}

void tutorialController::setBotLeft() {
    hop(0, false);
}
void tutorialController::setTopRight() {
    hop(45, true);
}
void tutorialController::setTopLeft() {
    hop(-45, true);
}
void tutorialController::setBotRight() {
    hop(135, true);
}

void tutorialController::hop(float heading, bool turn) {
    engine::RigidBody* body = rb.get();
    if (!body) return;
    engine::Transform& character = body->transform();
    if (turn) character.setRotation(engine::Quat::yaw(heading));
    startPos = character.position();
    body->isKinematic = false;
    if (engine::Animator* animator = anim.get()) animator->setBool("jumping", true);
    body->addForce(character.forward() * SPEED_MULTIPLIER, engine::ForceMode::Force);
    jumping = true;
    halfJump = world().now() + jumpTime;
    nextJump = world().now() + 2 * jumpTime;
}

}  // namespace vantor
