#include "game/gameplay/TutorialPrompts.h"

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

void TutorialPrompts::startIfDue() {
    gameparts::setShown(game_.tutorial.tutorialRoot, false);
    // A missing key means the prompts have been passed.
    if (savedData::readInt(game_.world().prefs(), keys::TutorialStep, 1) != 0) return;
    game_.tutorial.tutorialCount = 0;
    game_.tutorial.tutorialComplete = false;
    PauseForTutorial();
}

void TutorialPrompts::PauseForTutorial() {
    // A game that has ended shows no more prompts (the character is gone).
    if (game_.progress.gameEnded) return;
    TutorialPromptState& t = game_.tutorial;
    if (playerController* pc = game_.scene.playerObjectController.get()) {
        pc->FreezeTouch();
        pc->IsAwaitingTap(false);
    }
    gameparts::setShown(t.tutorialRoot, true);
    if (t.tutorialCount >= 0 && t.tutorialCount < TutorialPromptState::promptCount)
        GameLabels::setText(t.tutorialText,
                            t.tutorialTexts[static_cast<std::size_t>(t.tutorialCount)]);
    t.tutorialActive = true;
    game_.dropDeadEnemies();
    game_.roster.freezeAll();
    t.openings += 1;
    game_.events.emit(game_.world().now(), "prompt_shown", {{"prompt", t.tutorialCount}});
    game_.startRoutine(WaitThenAllowTouch(t.openings));
}

engine::Routine TutorialPrompts::WaitThenAllowTouch(int opening) {
    co_await engine::waitSeconds(kTapArmSeconds);
    // A prompt opened again meanwhile (an enemy spawned) waits its own full second.
    if (!game_.tutorial.tutorialActive || game_.tutorial.openings != opening) co_return;
    if (playerController* pc = game_.scene.playerObjectController.get()) pc->IsAwaitingTap(true);
}

void TutorialPrompts::ProgressTutorial() {
    TutorialPromptState& t = game_.tutorial;
    if (!t.tutorialActive) return;
    int closed = t.tutorialCount;
    t.tutorialCount += 1;
    game_.events.emit(game_.world().now(), "prompt_dismissed", {{"prompt", closed}});
    if (t.tutorialCount == TutorialPromptState::promptCount) {
        t.tutorialComplete = true;
        UnpauseTutorial();
        game_.world().prefs().setInt(keys::TutorialStep, 1);
        // Deliberately at error level: a progress line kept where log readers look for it (see
        // ARCHITECTURE.md, "Names and log levels").
        game_.world().log().error("TUT COMP");
        return;
    }
    UnpauseTutorial();
    // After the first prompt the next one waits for an enemy to spawn (spawnEnemy opens it).
    if (t.tutorialCount > 1) game_.startRoutine(WaitThenTutorial());
}

void TutorialPrompts::UnpauseTutorial() {
    game_.spawning.enemyNextSpawn =
        game_.world().now() + game_.spawning.enemySpawnRate + game_.world().random().unit() * 5;
    if (playerController* pc = game_.scene.playerObjectController.get()) pc->UnfreezeTouch();
    game_.tutorial.tutorialActive = false;
    gameparts::setShown(game_.tutorial.tutorialRoot, false);
    game_.releaseEnemies();
}

engine::Routine TutorialPrompts::WaitThenTutorial() {
    co_await engine::waitSeconds(kNextPromptSeconds);
    PauseForTutorial();
}

void TutorialPrompts::enemySpawned(enemyController* controller) {
    const TutorialPromptState& t = game_.tutorial;
    if (!t.tutorialComplete && t.tutorialCount == 1)
        PauseForTutorial();
    else if (t.tutorialActive && controller)
        // The level mode spawns on while a prompt is open; the prompt holds the newcomer too.
        controller->freezeEnemy();
}

void TutorialPrompts::closeForGameEnd() {
    if (!game_.tutorial.tutorialActive) return;
    game_.tutorial.tutorialActive = false;
    gameparts::setShown(game_.tutorial.tutorialRoot, false);
}

}  // namespace vantor
