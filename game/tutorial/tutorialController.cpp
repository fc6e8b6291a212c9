#include "game/tutorial/tutorialController.h"

#include <string>

#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/World.h"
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
    return {canFirstTap, firstTap, secondTap, thirdTap, fourthTap};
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
    jumping = firstTap = secondTap = thirdTap = spawnEnem = shooting = endTime = false;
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
// The prompt routines run owned by the character, so each re-checks this controller after
// every wait.

engine::Routine tutorialController::howToPlay() {
    co_await waitSeconds(5);
    fadeOut(textAt(tutTexts, curText), 1);
    co_await waitSeconds(1);
    nextText();
    setShown(botLeft.get(), true);
    canFirstTap = true;
}

engine::Routine tutorialController::fadeToTR() {
    engine::Ref<tutorialController> self = this;
    canFirstTap = false;
    fadeOut(textAt(tutTexts, curText), 2);
    fadeOut(botLeft.get(), 2);
    co_await waitSeconds(2);
    if (!self) co_return;
    setShown(botLeft.get(), false);
    nextText();
    setShown(topRight.get(), true);
    firstTap = true;
}

engine::Routine tutorialController::fadeToTL() {
    engine::Ref<tutorialController> self = this;
    fadeOut(textAt(tutTexts, curText), 2);
    fadeOut(topRight.get(), 2);
    co_await waitSeconds(2);
    if (!self) co_return;
    setShown(topRight.get(), false);
    nextText();
    setShown(topLeft.get(), true);
    secondTap = true;
}

engine::Routine tutorialController::fadeToBR() {
    engine::Ref<tutorialController> self = this;
    fadeOut(textAt(tutTexts, curText), 2);
    fadeOut(topLeft.get(), 2);
    co_await waitSeconds(2);
    if (!self) co_return;
    setShown(topLeft.get(), false);
    nextText();
    setShown(botRight.get(), true);
    thirdTap = true;
}

engine::Routine tutorialController::fadeToShoot() {
    engine::Ref<tutorialController> self = this;
    fourthTap = true;
    fadeOut(textAt(tutTexts, curText), 2);
    fadeOut(botRight.get(), 2);
    co_await waitSeconds(2);
    if (!self) co_return;
    setShown(botRight.get(), false);
    shooting = true;
    nextText();
    nextShot = world().now() + 1;
    co_await waitSeconds(3);
    if (!self) co_return;
    // The rest of the lesson runs on this controller itself.
    startRoutine(enemySpawner());
}

engine::Routine tutorialController::enemySpawner() {
    fadeOut(textAt(tutTexts, curText), 2);
    co_await waitSeconds(2);
    nextText();
    spawnEnem = true;
    co_await waitSeconds(3);
    startRoutine(lastReminder());
}

engine::Routine tutorialController::lastReminder() {
    fadeOut(textAt(tutTexts, curText), 2);
    co_await waitSeconds(2);
    nextText();
    co_await waitSeconds(3);
    startRoutine(endNow());
}

engine::Routine tutorialController::endNow() {
    fadeOut(textAt(tutTexts, curText), 2);
    co_await waitSeconds(2);
    nextText();
    co_await waitSeconds(1);
    endTime = true;
}

// --- scripted hops ---

void tutorialController::listenToHopEvents() {
    engine::Animator* animator = anim.get();
    if (!animator) return;
    engine::Ref<tutorialController> self = this;
    animator->addEventListener([self](const std::string& name) {
        if (!self) return;
        if (name == "setBotLeft") self->setBotLeft();
        if (name == "setTopRight") self->setTopRight();
        if (name == "setTopLeft") self->setTopLeft();
        if (name == "setBotRight") self->setBotRight();
    });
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
