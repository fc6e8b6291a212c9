#include "game/gameplay/Lives.h"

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

void Lives::SetLivesActive(int n) {
    game_.labels.showLives(n);
}

void Lives::killPlayer() {
    auto& prefs = game_.world().prefs();
    engine::Animator* animator = gameparts::animatorOf(game_.scene.player);
    // A character that is already dead (or already removed) costs no further life.
    bool alreadyDead = !game_.scene.player || (animator && animator->getBool("dead"));
    if (!alreadyDead) {
        game_.progress.lives -= 1;
        game_.events.emit(game_.world().now(), "life_lost", {{"lives", game_.progress.lives}});
    }
    savedData::addInt(prefs, keys::ACH_DeathsVal);
    if (animator) {
        animator->setBool("jumping", false);
        animator->setBool("spinJumping", false);
        animator->setBool("dead", true);
    }
    if (savedData::soundOn(game_.world().prefs()) && game_.scene.playerDeathSound)
        if (engine::Object* audio = game_.world().findWithTag("audio"))
            if (auto* source = audio->get<engine::AudioSource>())
                source->playOneShot(game_.scene.playerDeathSound);

    if (game_.progress.lives <= 0) {
        gameOver();
        return;
    }
    if (game_.scene.playerObjectController) game_.scene.playerObjectController->freezePlayer();
    game_.dropDeadEnemies();
    for (auto& controller : game_.roster.enemyControllers) {
        controller->freezeEnemy();
        controller->moveAwayFromStart();
    }
    game_.startRoutine(lifeLost());
}

engine::Routine Lives::lifeLost() {
    if (game_.scene.playerObjectController) game_.scene.playerObjectController->freezePlayer();
    GameLabels::showPanel(game_.labels.ready, true);
    game_.progress.lifeMethodRunning = true;
    co_await engine::waitSeconds(3);

    if (game_.scene.player) {
        game_.scene.player->transform().setPosition(game_.scene.startingPos);
        game_.scene.player->transform().setRotation(game_.scene.startingRot);
    }
    GameLabels::showPanel(game_.labels.ready, false);
    GameLabels::showPanel(game_.labels.go, true);
    co_await engine::waitSeconds(0.5);

    GameLabels::showPanel(game_.labels.go, false);
    if (engine::Animator* animator = gameparts::animatorOf(game_.scene.player))
        animator->setBool("dead", false);
    if (game_.scene.playerObjectController) game_.scene.playerObjectController->unFreezePlayer();
    game_.progress.lifeMethodRunning = false;
    // A freeze or a tutorial prompt still running keeps the enemies frozen.
    game_.releaseEnemies();
    game_.spawning.enemyNextSpawn =
        game_.world().now() + game_.spawning.enemySpawnRate + game_.world().random().unit() * 5;
}

void Lives::killEnemy(engine::Object& enemy, bool ignoreAbility, EnemyDeath cause) {
    auto& log = game_.world().log();
    auto& enemies = game_.roster.enemies;
    std::erase_if(enemies, [](const engine::Ref<engine::Object>& e) { return !e; });
    auto found =
        std::find_if(enemies.begin(), enemies.end(),
                     [&enemy](const engine::Ref<engine::Object>& e) { return e == &enemy; });
    if (found == enemies.end()) {
        log.warning("Unable to find enemy to delete");
        return;
    }
    enemies.erase(found);

    auto& controllers = game_.roster.enemyControllers;
    enemyController* controller = enemy.get<enemyController>();
    auto entry = std::find_if(controllers.begin(), controllers.end(),
                              [controller](const engine::Ref<enemyController>& c) {
                                  return controller && c == controller;
                              });
    if (entry != controllers.end())
        controllers.erase(entry);
    else
        log.error("You've given me an enemy with no controller!");

    enemy.destroy();
    game_.events.emit(
        game_.world().now(), "enemy_killed",
        {{"cause", std::string(toString(cause))}, {"kind", controller ? controller->enemyNum : 0}});
    if (ignoreAbility) return;

    auto& random = game_.world().random();
    auto& prefs = game_.world().prefs();
    if (savedData::owns(game_.world().prefs(), Ability::Cannibal) && gameparts::oneIn(random, 20) &&
        game_.progress.lives < savedData::readInt(prefs, keys::lives)) {
        game_.progress.lives += 1;
        SetLivesActive(game_.progress.lives);
    }
    if (savedData::owns(game_.world().prefs(), Ability::BoomSquad) &&
        gameparts::oneIn(random, 17) && !enemies.empty()) {
        // The chained kills ignore the abilities, so a blast cannot set off another.
        auto remaining = enemies;
        for (auto& other : remaining)
            if (other) killEnemy(*other, true, EnemyDeath::ability);
    }
}

void Lives::gameOver() {
    if (game_.progress.gameEnded) return;
    game_.progress.gameEnded = true;
    game_.events.emit(game_.world().now(), "game_ended",
                      {{"level", game_.progress.level}, {"score", game_.progress.score}});
    // The frame loop stops refreshing the hearts now: show the lives left (none) here.
    SetLivesActive(game_.progress.lives);
    savedData::addInt(game_.world().prefs(), keys::ACH_GamesVal);
    if (game_.scene.player) game_.scene.player->destroy();
    // The list keeps its (now empty) handles.
    for (auto& enemy : game_.roster.enemies)
        if (enemy) enemy->destroy();
    game_.prompts.closeForGameEnd();
    game_.endBoard.submitFinalScore(game_.progress.score);
    GameLabels::setText(game_.labels.ready, "Game Over");
    GameLabels::showPanel(game_.labels.ready, true);
    game_.startRoutine(endGame());
}

engine::Routine Lives::endGame() {
    auto& prefs = game_.world().prefs();
    co_await engine::waitSeconds(1);

    int score = game_.progress.score;
    GameLabels::setText(game_.labels.go, "Score " + std::to_string(score));
    game_.progress.gold = levelRules::endOfGameGold(
        score, savedData::owns(game_.world().prefs(), Ability::MidasTouch));
    const bool newHighScore = score > savedData::readInt(prefs, keys::highScore);
    if (newHighScore) {
        prefs.setInt(keys::highScore, score);
        GameLabels::setText(game_.labels.ready, "New High Score! " + std::to_string(score));
        co_await engine::waitSeconds(1);
    }
    if (game_.progress.level > savedData::readInt(prefs, keys::highLevel)) {
        prefs.setInt(keys::highLevel, game_.progress.level);
        GameLabels::setText(game_.labels.ready,
                            "New Level reached! " + std::to_string(game_.progress.level));
        co_await engine::waitSeconds(1);
    }

    GameLabels::showPanel(game_.labels.ready, false);
    GameLabels::showPanel(game_.labels.go, true);
    co_await engine::waitSeconds(1);

    GameLabels::setText(game_.labels.ready, "Gold " + std::to_string(game_.progress.gold));
    game_.labels.showGold(savedData::addInt(prefs, keys::gold, game_.progress.gold));
    GameLabels::showPanel(game_.labels.go, false);
    GameLabels::showPanel(game_.labels.ready, true);
    co_await engine::waitSeconds(1);

    GameLabels::setText(game_.labels.ready, "Play Again?");
    gameparts::setShown(game_.scene.restartButton, true);
    gameparts::setShown(game_.scene.menuButton, true);
    GameLabels::setText(game_.labels.endResult, (newHighScore ? "New High Score! " : "Score ") +
                                                    std::to_string(score) + "\nGold +" +
                                                    std::to_string(game_.progress.gold));
    game_.endBoard.endMessagesShown();
}

}  // namespace vantor
