/*
 * Turns deaths into changes of the controller's shared state. The death of the player takes one of
 * two paths: with lives left it freezes the field and hands over to a timed routine that restores
 * play, otherwise it ends the game and a second routine shows and stores the results. Both
 * routines give control back to the frame loop at each wait, so they test the scene's handles
 * again before using them. Removing an enemy keeps two lists in step, the enemies and their
 * controllers, and may call itself once more for each remaining enemy.
 */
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
    GameController& g = game_;
    g.labels.showLives(n);
}

// The animator's "dead" flag doubles as the guard against losing two lives at once: it is set here
// and cleared near the end of lifeLost, so a hit in between leaves the life count alone. The
// deaths counter is raised on every call.
void Lives::killPlayer() {
    GameController& g = game_;
    auto& prefs = g.world().prefs();
    engine::Animator* animator = gameparts::animatorOf(g.scene.player);
    // A character that is already dead (or already removed) costs no further life.
    bool alreadyDead = !g.scene.player || (animator && animator->getBool("dead"));
    if (!alreadyDead) {
        g.progress.lives -= 1;
        g.events.emit(g.world().now(), "life_lost", {{"lives", g.progress.lives}});
    }
    savedData::addInt(prefs, keys::ACH_DeathsVal);
    if (animator) {
        animator->setBool("jumping", false);
        animator->setBool("spinJumping", false);
        animator->setBool("dead", true);
    }
    if (savedData::soundOn(prefs) && g.scene.playerDeathSound)
        if (engine::Object* audio = g.world().findWithTag("audio"))
            if (auto* source = audio->get<engine::AudioSource>())
                source->playOneShot(g.scene.playerDeathSound);

    // With 2 lives a death leaves 1 and play resumes through lifeLost; with 1 it leaves 0, and the
    // return keeps the ready/go sequence from starting on a finished game.
    if (g.progress.lives <= 0) {
        gameOver();
        return;
    }
    if (g.scene.playerObjectController) g.scene.playerObjectController->freezePlayer();
    // The loop below uses its controller handles without a null check, so this call has to come
    // first.
    g.dropDeadEnemies();
    for (auto& controller : g.roster.enemyControllers) {
        controller->freezeEnemy();
        controller->moveAwayFromStart();
    }
    g.startRoutine(lifeLost());
}

engine::Routine Lives::lifeLost() {
    GameController& g = game_;
    if (g.scene.playerObjectController) g.scene.playerObjectController->freezePlayer();
    GameLabels::showPanel(g.labels.ready, true);
    // Stays set across both waits, 3.5 seconds in all, and is cleared just before releaseEnemies,
    // because a lost life is itself one of the reasons for holding the enemies.
    g.progress.lifeMethodRunning = true;
    co_await engine::waitSeconds(3);

    // The move happens while "dead" is still set; the flag and the freeze are lifted only after
    // the half second of "go".
    if (g.scene.player) {
        g.scene.player->transform().setPosition(g.scene.startingPos);
        g.scene.player->transform().setRotation(g.scene.startingRot);
    }
    GameLabels::showPanel(g.labels.ready, false);
    GameLabels::showPanel(g.labels.go, true);
    co_await engine::waitSeconds(0.5);

    GameLabels::showPanel(g.labels.go, false);
    if (engine::Animator* animator = gameparts::animatorOf(g.scene.player))
        animator->setBool("dead", false);
    if (g.scene.playerObjectController) g.scene.playerObjectController->unFreezePlayer();
    g.progress.lifeMethodRunning = false;
    // A freeze or a tutorial prompt still running keeps the enemies frozen.
    g.releaseEnemies();
    // Replaces the spawn time set before the death, so an enemy that fell due during the pause
    // does not appear at once. With a rate of 3 and a draw of 0.4, the next one comes 3 + 0.4 * 5
    // = 5 seconds from now.
    g.spawning.enemyNextSpawn =
        g.world().now() + g.spawning.enemySpawnRate + g.world().random().unit() * 5;
}

// The enemy is looked up by identity in the roster. One that is not listed, such as one already
// removed, is only logged: no event is sent and no ability is rolled.
void Lives::killEnemy(engine::Object& enemy, bool ignoreAbility, EnemyDeath cause) {
    GameController& g = game_;
    auto& log = g.world().log();
    auto& enemies = g.roster.enemies;
    // Clearing out empty handles here also makes the later empty() test mean that no living enemy
    // is left.
    std::erase_if(enemies, [](const engine::Ref<engine::Object>& e) { return !e; });
    auto found =
        std::find_if(enemies.begin(), enemies.end(),
                     [&enemy](const engine::Ref<engine::Object>& e) { return e == &enemy; });
    if (found == enemies.end()) {
        log.warning("Unable to find enemy to delete");
        return;
    }
    enemies.erase(found);

    auto& controllers = g.roster.enemyControllers;
    enemyController* controller = enemy.get<enemyController>();
    // The null test stops an enemy without a controller from matching an empty handle in the list.
    auto entry = std::find_if(controllers.begin(), controllers.end(),
                              [controller](const engine::Ref<enemyController>& c) {
                                  return controller && c == controller;
                              });
    if (entry != controllers.end())
        controllers.erase(entry);
    else
        log.error("You've given me an enemy with no controller!");

    enemy.destroy();
    g.events.emit(
        g.world().now(), "enemy_killed",
        {{"cause", std::string(toString(cause))}, {"kind", controller ? controller->enemyNum : 0}});
    if (ignoreAbility) return;

    auto& random = g.world().random();
    auto& prefs = g.world().prefs();
    // Ownership is tested first, so no random number is drawn for an ability the player lacks. The
    // saved "lives" value is the ceiling: with 3 saved, a player at 2 can go to 3 but not beyond.
    if (savedData::owns(prefs, Ability::Cannibal) && gameparts::oneIn(random, 20) &&
        g.progress.lives < savedData::readInt(prefs, keys::lives)) {
        g.progress.lives += 1;
        SetLivesActive(g.progress.lives);
    }
    if (savedData::owns(prefs, Ability::BoomSquad) && gameparts::oneIn(random, 17) &&
        !enemies.empty()) {
        // The chained kills ignore the abilities, so a blast cannot set off another.
        auto remaining = enemies;
        // Runs over a copy because each nested call erases from the roster's own list, which would
        // invalidate the iteration.
        for (auto& other : remaining)
            if (other) killEnemy(*other, true, EnemyDeath::ability);
    }
}

// The flag is set before anything else, so however many calls follow, the game is counted,
// submitted and paid out once.
void Lives::gameOver() {
    GameController& g = game_;
    if (g.progress.gameEnded) return;
    g.progress.gameEnded = true;
    g.events.emit(g.world().now(), "game_ended",
                  {{"level", g.progress.level}, {"score", g.progress.score}});
    // The frame loop stops refreshing the hearts now: show the lives left (none) here.
    SetLivesActive(g.progress.lives);
    savedData::addInt(g.world().prefs(), keys::ACH_GamesVal);
    if (g.scene.player) g.scene.player->destroy();
    // The list keeps its (now empty) handles.
    for (auto& enemy : g.roster.enemies)
        if (enemy) enemy->destroy();
    g.prompts.closeForGameEnd();
    g.endBoard.submitFinalScore(g.progress.score);
    GameLabels::setText(g.labels.ready, "Game Over");
    GameLabels::showPanel(g.labels.ready, true);
    g.startRoutine(endGame());
}

engine::Routine Lives::endGame() {
    GameController& g = game_;
    auto& prefs = g.world().prefs();
    co_await engine::waitSeconds(1);

    int score = g.progress.score;
    GameLabels::setText(g.labels.go, "Score " + std::to_string(score));
    g.progress.gold = levelRules::endOfGameGold(score, savedData::owns(prefs, Ability::MidasTouch));
    // Kept in a variable because the stored value is overwritten just below, while the summary at
    // the end still needs the answer. Equalling the old record does not count as a new one.
    const bool newHighScore = score > savedData::readInt(prefs, keys::highScore);
    if (newHighScore) {
        prefs.setInt(keys::highScore, score);
        GameLabels::setText(g.labels.ready, "New High Score! " + std::to_string(score));
        co_await engine::waitSeconds(1);
    }
    if (g.progress.level > savedData::readInt(prefs, keys::highLevel)) {
        prefs.setInt(keys::highLevel, g.progress.level);
        GameLabels::setText(g.labels.ready,
                            "New Level reached! " + std::to_string(g.progress.level));
        co_await engine::waitSeconds(1);
    }

    GameLabels::showPanel(g.labels.ready, false);
    GameLabels::showPanel(g.labels.go, true);
    co_await engine::waitSeconds(1);

    GameLabels::setText(g.labels.ready, "Gold " + std::to_string(g.progress.gold));
    // The label announces this game's gold, while showGold receives what addInt returns. A score
    // of 1234 earns 123, or 246 with Midas Touch. This point is reached after two to four
    // one-second waits, depending on how many records were announced.
    g.labels.showGold(savedData::addInt(prefs, keys::gold, g.progress.gold));
    GameLabels::showPanel(g.labels.go, false);
    GameLabels::showPanel(g.labels.ready, true);
    co_await engine::waitSeconds(1);

    GameLabels::setText(g.labels.ready, "Play Again?");
    // The buttons appear only after the records and the gold have been written, so a restart
    // through them cannot cut the saving short.
    gameparts::setShown(g.scene.restartButton, true);
    gameparts::setShown(g.scene.menuButton, true);
    GameLabels::setText(g.labels.endResult, (newHighScore ? "New High Score! " : "Score ") +
                                                std::to_string(score) + "\nGold +" +
                                                std::to_string(g.progress.gold));
    g.endBoard.endMessagesShown();
}

}  // namespace vantor
