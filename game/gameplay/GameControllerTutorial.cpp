// The controller's tutorial prompts of a first game. Each prompt freezes the character's steering
// and the enemies and shows a text; a tap, taken from one second after it opens, closes it. The
// first opens at the start, the second when the first enemy spawns, the third and fourth 2.5 s
// after the one before closes. After the fourth the saved "TutorialStep" becomes 1 for good.

#include <string>

#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameControllerParts.h"

namespace vantor {

namespace {

constexpr double kTapArmSeconds = 1;
constexpr double kNextPromptSeconds = 2.5;

}  // namespace

void GameController::startTutorialIfDue() {
    gameparts::setShown(tutorial.tutorialRoot, false);
    // A missing key means the prompts have been passed.
    if (savedData::readInt(world().prefs(), keys::TutorialStep, 1) != 0) return;
    tutorial.tutorialCount = 0;
    tutorial.tutorialComplete = false;
    PauseForTutorial();
}

void GameController::PauseForTutorial() {
    // A game that has ended shows no more prompts (the character is gone).
    if (progress.gameEnded) return;
    TutorialPromptState& t = tutorial;
    if (playerController* pc = scene.playerObjectController.get()) {
        pc->FreezeTouch();
        pc->IsAwaitingTap(false);
    }
    gameparts::setShown(t.tutorialRoot, true);
    if (t.tutorialCount >= 0 && t.tutorialCount < TutorialPromptState::promptCount)
        GameLabels::setText(t.tutorialText,
                            t.tutorialTexts[static_cast<std::size_t>(t.tutorialCount)]);
    t.tutorialActive = true;
    dropDeadEnemies();
    freezeEnemies();
    t.openings += 1;
    events.emit(world().now(), "prompt_shown", {{"prompt", t.tutorialCount}});
    startRoutine(WaitThenAllowTouch(t.openings));
}

engine::Routine GameController::WaitThenAllowTouch(int opening) {
    co_await engine::waitSeconds(kTapArmSeconds);
    // A prompt opened again meanwhile (an enemy spawned) waits its own full second.
    if (!tutorial.tutorialActive || tutorial.openings != opening) co_return;
    if (playerController* pc = scene.playerObjectController.get()) pc->IsAwaitingTap(true);
}

void GameController::ProgressTutorial() {
    TutorialPromptState& t = tutorial;
    if (!t.tutorialActive) return;
    int closed = t.tutorialCount;
    t.tutorialCount += 1;
    events.emit(world().now(), "prompt_dismissed", {{"prompt", closed}});
    if (t.tutorialCount == TutorialPromptState::promptCount) {
        t.tutorialComplete = true;
        UnpauseTutorial();
        world().prefs().setInt(keys::TutorialStep, 1);
        // Deliberately at error level: a progress line kept where log readers look for it (see
        // ARCHITECTURE.md, "Names and log levels").
        world().log().error("TUT COMP");
        return;
    }
    UnpauseTutorial();
    // After the first prompt the next one waits for an enemy to spawn (spawnEnemy opens it).
    if (t.tutorialCount > 1) startRoutine(WaitThenTutorial());
}

void GameController::UnpauseTutorial() {
    spawning.enemyNextSpawn = world().now() + spawning.enemySpawnRate + world().random().unit() * 5;
    if (playerController* pc = scene.playerObjectController.get()) pc->UnfreezeTouch();
    tutorial.tutorialActive = false;
    gameparts::setShown(tutorial.tutorialRoot, false);
    releaseEnemies();
}

engine::Routine GameController::WaitThenTutorial() {
    co_await engine::waitSeconds(kNextPromptSeconds);
    PauseForTutorial();
}

void GameController::closeTutorialForGameEnd() {
    if (!tutorial.tutorialActive) return;
    tutorial.tutorialActive = false;
    gameparts::setShown(tutorial.tutorialRoot, false);
}

}  // namespace vantor
