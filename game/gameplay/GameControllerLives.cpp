// The controller's lives, deaths and the end of the game.

#include <algorithm>
#include <string>

#include "engine/AudioSource.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameControllerParts.h"
#include "game/gameplay/LevelRules.h"

namespace vantor {

void GameController::SetLivesActive(int n) {
    labels.showLives(n);
}

// Each call adds to the saved death count and plays the sound, but a life goes only if the
// Animator's "dead" flag is not yet set. The flag set here stays on until lifeLost clears it about
// 3.5 seconds later, so a further hit in that time costs no life.
void GameController::killPlayer() {
    auto& prefs = world().prefs();
    engine::Animator* animator = gameparts::animatorOf(scene.player);
    // A character that is already dead (or already removed) costs no further life.
    bool alreadyDead = !scene.player || (animator && animator->getBool("dead"));
    if (!alreadyDead) {
        progress.lives -= 1;
        // The event carries the count after the loss: a death with 3 lives reports 2.
        events.emit(world().now(), "life_lost", {{"lives", progress.lives}});
    }
    savedData::addInt(prefs, keys::ACH_DeathsVal);
    if (animator) {
        animator->setBool("jumping", false);
        animator->setBool("spinJumping", false);
        animator->setBool("dead", true);
    }
    if (volumeOn() && scene.playerDeathSound)
        if (engine::Object* audio = world().findWithTag("audio"))
            if (auto* source = audio->get<engine::AudioSource>())
                source->playOneShot(scene.playerDeathSound);

    // The last life leads here: 1 becomes 0 above, gameOver takes over and no ready/go sequence
    // starts.
    if (progress.lives <= 0) {
        gameOver();
        return;
    }
    if (scene.playerObjectController) scene.playerObjectController->freezePlayer();
    // The loop below calls through each handle without testing it, so handles of removed enemies
    // have to be gone first.
    dropDeadEnemies();
    for (auto& controller : roster.enemyControllers) {
        controller->freezeEnemy();
        controller->moveAwayFromStart();
    }
    startRoutine(lifeLost());
}

// A coroutine: 3 seconds of "ready", the character put back at its start pose, half a second of
// "go", then control returned. lifeMethodRunning stays true throughout and enemiesHeld reads it,
// so a freeze or prompt that ends meanwhile does not release the enemies.
engine::Routine GameController::lifeLost() {
    if (scene.playerObjectController) scene.playerObjectController->freezePlayer();
    GameLabels::showPanel(labels.ready, true);
    progress.lifeMethodRunning = true;
    co_await engine::waitSeconds(3);

    // The character can be destroyed during the wait, as gameOver does, so the handle is tested
    // again after it.
    if (scene.player) {
        scene.player->transform().setPosition(scene.startingPos);
        scene.player->transform().setRotation(scene.startingRot);
    }
    GameLabels::showPanel(labels.ready, false);
    GameLabels::showPanel(labels.go, true);
    co_await engine::waitSeconds(0.5);

    GameLabels::showPanel(labels.go, false);
    if (engine::Animator* animator = gameparts::animatorOf(scene.player))
        animator->setBool("dead", false);
    if (scene.playerObjectController) scene.playerObjectController->unFreezePlayer();
    // Cleared before releaseEnemies, which would otherwise still see the hold and leave the
    // enemies frozen.
    progress.lifeMethodRunning = false;
    // A freeze or a tutorial prompt still running keeps the enemies frozen.
    releaseEnemies();
    // Restarts the spawn delay from now: at time 100, with a rate of 4 and a draw of 0.5, the next
    // spawn is due at 100 + 4 + 2.5 = 106.5.
    spawning.enemyNextSpawn = world().now() + spawning.enemySpawnRate + world().random().unit() * 5;
}

// Takes the enemy off both roster lists, destroys it, reports it and then rolls the abilities. An
// enemy that is not in the roster gets a warning only, so a repeated call emits no second event
// and rolls nothing again.
void GameController::killEnemy(engine::Object& enemy, bool ignoreAbility, EnemyDeath cause) {
    auto& log = world().log();
    auto& enemies = roster.enemies;
    std::erase_if(enemies, [](const engine::Ref<engine::Object>& e) { return !e; });
    auto found =
        std::find_if(enemies.begin(), enemies.end(),
                     [&enemy](const engine::Ref<engine::Object>& e) { return e == &enemy; });
    if (found == enemies.end()) {
        log.warning("Unable to find enemy to delete");
        return;
    }
    enemies.erase(found);

    auto& controllers = roster.enemyControllers;
    enemyController* controller = enemy.get<enemyController>();
    auto entry = std::find_if(controllers.begin(), controllers.end(),
                              [controller](const engine::Ref<enemyController>& c) {
                                  // The null test keeps an enemy without a controller from
                                  // matching an empty handle and erasing that entry.
                                  return controller && c == controller;
                              });
    if (entry != controllers.end())
        controllers.erase(entry);
    else
        log.error("You've given me an enemy with no controller!");

    enemy.destroy();
    events.emit(
        world().now(), "enemy_killed",
        {{"cause", std::string(toString(cause))}, {"kind", controller ? controller->enemyNum : 0}});
    if (ignoreAbility) return;

    auto& random = world().random();
    auto& prefs = world().prefs();
    // The ability test comes first, so no random number is drawn unless it is owned. The saved
    // value under keys::lives is the ceiling: with 3 saved, 2 lives can become 3, but 3 stay 3.
    if (abilityOwned(Ability::Cannibal) && gameparts::oneIn(random, 20) &&
        progress.lives < savedData::readInt(prefs, keys::lives)) {
        progress.lives += 1;
        SetLivesActive(progress.lives);
    }
    if (abilityOwned(Ability::BoomSquad) && gameparts::oneIn(random, 17) && !enemies.empty()) {
        // The chained kills ignore the abilities, so a blast cannot set off another.
        auto remaining = enemies;
        // Each nested call erases from roster.enemies, which would upset a loop over that list, so
        // this one walks a copy and skips handles emptied meanwhile.
        for (auto& other : remaining)
            if (other) killEnemy(*other, true);
    }
}

// gameEnded lets the body run once per game, so the games count, the score submission and the
// closing messages are not repeated by a later call.
void GameController::gameOver() {
    if (progress.gameEnded) return;
    progress.gameEnded = true;
    events.emit(world().now(), "game_ended",
                {{"level", progress.level}, {"score", progress.score}});
    // The frame loop stops refreshing the hearts now: show the lives left (none) here.
    SetLivesActive(progress.lives);
    savedData::addInt(world().prefs(), keys::ACH_GamesVal);
    if (scene.player) scene.player->destroy();
    // The list keeps its (now empty) handles.
    for (auto& enemy : roster.enemies)
        if (enemy) enemy->destroy();
    // Closes an open prompt without UnpauseTutorial, so no enemy is released and no spawn is
    // scheduled. With gameEnded already set, PauseForTutorial opens no other.
    closeTutorialForGameEnd();
    submitFinalScore(progress.score);
    GameLabels::setText(labels.ready, "Game Over");
    GameLabels::showPanel(labels.ready, true);
    startRoutine(endGame());
}

// Shows the results in steps while saving them. It takes 3 seconds without a record and one more
// for a new high score or a new level, so at most 5 before the buttons appear.
engine::Routine GameController::endGame() {
    auto& prefs = world().prefs();
    co_await engine::waitSeconds(1);

    int score = progress.score;
    GameLabels::setText(labels.go, "Score " + std::to_string(score));
    progress.gold = levelRules::endOfGameGold(score, abilityOwned(Ability::MidasTouch));
    // Decided before the saved score is overwritten and kept for the result text below; reading it
    // again later would compare the score with itself. An equal score is not a new record.
    const bool newHighScore = score > savedData::readInt(prefs, keys::highScore);
    if (newHighScore) {
        prefs.setInt(keys::highScore, score);
        GameLabels::setText(labels.ready, "New High Score! " + std::to_string(score));
        co_await engine::waitSeconds(1);
    }
    if (progress.level > savedData::readInt(prefs, keys::highLevel)) {
        prefs.setInt(keys::highLevel, progress.level);
        GameLabels::setText(labels.ready, "New Level reached! " + std::to_string(progress.level));
        co_await engine::waitSeconds(1);
    }

    GameLabels::showPanel(labels.ready, false);
    GameLabels::showPanel(labels.go, true);
    co_await engine::waitSeconds(1);

    GameLabels::setText(labels.ready, "Gold " + std::to_string(progress.gold));
    // Only this game's gain is added to the saved gold. The top label shows what addInt returns,
    // while progress.gold and the messages stay with the gain.
    labels.showGold(savedData::addInt(prefs, keys::gold, progress.gold));
    GameLabels::showPanel(labels.go, false);
    GameLabels::showPanel(labels.ready, true);
    co_await engine::waitSeconds(1);

    GameLabels::setText(labels.ready, "Play Again?");
    gameparts::setShown(scene.restartButton, true);
    gameparts::setShown(scene.menuButton, true);
    GameLabels::setText(labels.endResult, (newHighScore ? "New High Score! " : "Score ") +
                                              std::to_string(score) + "\nGold +" +
                                              std::to_string(progress.gold));
    endMessagesShown_ = true;
    showEndBoard();
}

}  // namespace vantor
