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
    GameController& g = game_;
    gameparts::setShown(g.tutorial.tutorialRoot, false);
    // A missing key means the prompts have been passed.
    if (savedData::readInt(g.world().prefs(), keys::TutorialStep, 1) != 0) return;
    g.tutorial.tutorialCount = 0;
    g.tutorial.tutorialComplete = false;
    PauseForTutorial();
}

void TutorialPrompts::PauseForTutorial() {
    GameController& g = game_;
    // A game that has ended shows no more prompts (the character is gone).
    if (g.progress.gameEnded) return;
    TutorialPromptState& t = g.tutorial;
    if (playerController* pc = g.scene.playerObjectController.get()) {
        pc->FreezeTouch();
        pc->IsAwaitingTap(false);
    }
    gameparts::setShown(t.tutorialRoot, true);
    if (t.tutorialCount >= 0 && t.tutorialCount < TutorialPromptState::promptCount)
        GameLabels::setText(t.tutorialText,
                            t.tutorialTexts[static_cast<std::size_t>(t.tutorialCount)]);
    t.tutorialActive = true;
    g.dropDeadEnemies();
    g.roster.freezeAll();
    t.openings += 1;
    g.events.emit(g.world().now(), "prompt_shown", {{"prompt", t.tutorialCount}});
    g.startRoutine(WaitThenAllowTouch(t.openings));
}

engine::Routine TutorialPrompts::WaitThenAllowTouch(int opening) {
    GameController& g = game_;
    co_await engine::waitSeconds(kTapArmSeconds);
    // A prompt opened again meanwhile (an enemy spawned) waits its own full second.
    if (!g.tutorial.tutorialActive || g.tutorial.openings != opening) co_return;
    if (playerController* pc = g.scene.playerObjectController.get()) pc->IsAwaitingTap(true);
}

void TutorialPrompts::ProgressTutorial() {
    GameController& g = game_;
    TutorialPromptState& t = g.tutorial;
    if (!t.tutorialActive) return;
    int closed = t.tutorialCount;
    t.tutorialCount += 1;
    g.events.emit(g.world().now(), "prompt_dismissed", {{"prompt", closed}});
    if (t.tutorialCount == TutorialPromptState::promptCount) {
        t.tutorialComplete = true;
        UnpauseTutorial();
        g.world().prefs().setInt(keys::TutorialStep, 1);
        // Deliberately at error level: a progress line kept where log readers look for it (see
        // ARCHITECTURE.md, "Names and log levels").
        g.world().log().error("TUT COMP");
        return;
    }
    UnpauseTutorial();
    // After the first prompt the next one waits for an enemy to spawn (spawnEnemy opens it).
    if (t.tutorialCount > 1) g.startRoutine(WaitThenTutorial());
}

void TutorialPrompts::UnpauseTutorial() {
    GameController& g = game_;
    g.spawning.enemyNextSpawn =
        g.world().now() + g.spawning.enemySpawnRate + g.world().random().unit() * 5;
    if (playerController* pc = g.scene.playerObjectController.get()) pc->UnfreezeTouch();
    g.tutorial.tutorialActive = false;
    gameparts::setShown(g.tutorial.tutorialRoot, false);
    g.releaseEnemies();
}

engine::Routine TutorialPrompts::WaitThenTutorial() {
    co_await engine::waitSeconds(kNextPromptSeconds);
    PauseForTutorial();
}

void TutorialPrompts::enemySpawned(enemyController* controller) {
    GameController& g = game_;
    const TutorialPromptState& t = g.tutorial;
    if (!t.tutorialComplete && t.tutorialCount == 1)
        PauseForTutorial();
    else if (t.tutorialActive && controller)
        // The level mode spawns on while a prompt is open; the prompt holds the newcomer too.
        controller->freezeEnemy();
}

void TutorialPrompts::closeForGameEnd() {
    GameController& g = game_;
    if (!g.tutorial.tutorialActive) return;
    g.tutorial.tutorialActive = false;
    gameparts::setShown(g.tutorial.tutorialRoot, false);
}

}  // namespace vantor
