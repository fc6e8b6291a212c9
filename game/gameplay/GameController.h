#pragma once
// The centre of the game scene: starts a game in the chosen mode, keeps score, gold and lives,
// counts the coloured blocks, beats levels, spawns enemies and items, and runs deaths and the
// end of the game. Every other component of the scene finds it through the tag "GameController".
//
// Its state lives in named parts, each a plain struct in a file of its own: what the scene
// wires in (`scene`, `labels`), where the game stands (`progress`), the enemies in play
// (`roster`), the spawn clock (`spawning`), the effect timers (`powerUps`), the tutorial
// prompts (`tutorial`) and the feed of game events that tools listen to (`events`). The operations
// other components call keep the game's own names. Its code is split by concern: GameController.cpp
// (start, frame loop, colouring, scoring), GameControllerSpawning.cpp (enemies and items),
// GameControllerLives.cpp (deaths, game end), GameControllerPowerUps.cpp (the timed effects of
// the pickups) and GameControllerTutorial.cpp (the prompts of a first game).

#include <optional>

#include "backend/BackendClient.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "game/data/Abilities.h"
#include "game/data/Playfield.h"
#include "game/gameplay/EnemyRoster.h"
#include "game/gameplay/GameEventFeed.h"
#include "game/gameplay/GameLabels.h"
#include "game/gameplay/GameProgress.h"
#include "game/gameplay/GameSceneWiring.h"
#include "game/gameplay/PowerUpEffects.h"
#include "game/gameplay/PowerUpTimers.h"
#include "game/gameplay/SpawnClock.h"
#include "game/gameplay/SpawnRules.h"
#include "game/gameplay/TutorialPromptState.h"

namespace vantor {

class LeaderboardController;

class GameController : public engine::Component {
public:
    static constexpr int NUM_BLOCKS = GameSceneWiring::NUM_BLOCKS;
    static constexpr int NUM_BLOCK_COLORS = GameSceneWiring::NUM_BLOCK_COLORS;
    static constexpr int MAX_LIVES_SHOWN = GameLabels::MAX_LIVES_SHOWN;

    // The four effect labels, by the effect they show.
    using TextToggle = TimedEffect;

    // --- set by the scene ---
    GameSceneWiring scene;
    GameLabels labels;

    // --- kept by the controller ---
    GameProgress progress;
    EnemyRoster roster;
    SpawnClock spawning;
    PowerUpTimers powerUps;
    PowerUpEffects effects{*this};  // works the timers above
    TutorialPromptState tutorial;
    GameEventFeed events;

    // --- the online leaderboard after the game (GameControllerLeaderboard.cpp) ---
    // Set by the scene: the board and the message box shown while the service works.
    engine::Ref<LeaderboardController> leaderboardController;
    engine::Ref<engine::Object> serverPopup;
    // The last answers of the two leaderboard requests.
    std::optional<backend::LeaderboardResult> aroundMeResult;
    std::optional<backend::LeaderboardResult> leaderboardResult;
    // The game end's submission: logs in first when this run has not, then submits.
    void submitFinalScore(int score);
    void SubmitScoreToLeaderboard(int score);
    void OnAuthenticate(int score, const backend::Outcome<backend::LoginResult>& result);
    void OnScoreSend(const backend::Outcome<backend::StatisticUpdateResult>& result);
    void OnLeaderboardAroundMeFetched(const backend::Outcome<backend::LeaderboardResult>& result);
    void OnLeaderboardFetched(const backend::Outcome<backend::LeaderboardResult>& result);
    void DisplayLeaderboard();
    // The board opens once the end's messages have been shown and a submission succeeded,
    // over the end with the result and a Restart of its own (GameControllerLeaderboard.cpp).
    void showEndBoard();

    // --- operations other components call ---
    // A block reports a landing of the character; index is the block number - 1.
    void counter(int index);
    void addScore(int s);
    void addGold(int s);
    int getLevel() const { return progress.level; }
    // The live lists themselves, not copies.
    std::vector<engine::Ref<engine::Object>>& GetEnemies() { return roster.enemies; }
    std::vector<engine::Ref<enemyController>>& GetEnemyControllers() {
        return roster.enemyControllers;
    }
    // An enemy touched the character, or the character left the playfield.
    void killPlayer();
    // Removes an enemy from the lists and destroys it; ignoreAbility keeps the kill abilities
    // from acting (so they cannot chain). `cause` goes to the event feed.
    void killEnemy(engine::Object& enemy, bool ignoreAbility,
                   EnemyDeath cause = EnemyDeath::ability);
    // The pickups start their timed effects; a second pickup restarts its effect from now.
    void activateMultiplier();
    void activateInvincibility();
    void activateRapidFire();
    void activateFreeze();
    // The one of the four above that starts `which`.
    void startEffect(TextToggle which);
    // The seconds a running effect has left; 0 when it is not running.
    float effectSecondsLeft(TextToggle which);
    // The character reports a tap while a tutorial prompt waits for one.
    void ProgressTutorial();

    // --- steps of the game's own loop; public so tests and tools can drive them one by one ---
    // Recolours every block for a level: the palette entry of levelNum becomes the untouched
    // colour (resetBlocks) or the touched colour, and a beaten level flashes the rainbow.
    void SetBlocks(int levelNum, bool resetBlocks, bool levelBeaten);
    void LevelBeaten();
    void spawnEnemy();
    void spawnItem();
    void spawnCalc();
    int calcBlock();
    void SetLivesActive(int n);
    void gameOver();
    // Moves a game that has just started on to `level`, with that level's enemy rate (and, in
    // the endless mode, its colours), as if the levels before had been played.
    void startAtLevel(int level);

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    void cacheSceneComponents();
    void startAudio();
    void UpdateEndlessMode();
    void UpdateLevelMode();
    void runFrame(GameMode mode);
    // Kills the enemies that left the play volume; returns whether any enemy was in play.
    bool checkEnemyBounds();
    void updateColouringTarget(GameMode mode, bool enemiesWerePresent);
    void loneRangerStrike(int target);

    engine::Routine CycleBlockColors(int p);
    engine::Routine lifeLost();
    engine::Routine endGame();
    engine::Routine showLevelText(int level);
    engine::Routine WaitThenFetchLeaderboard(float timeToWait);
    bool boardAsked_ = false;      // a submission succeeded: the board is on its way
    bool endMessagesShown_ = false;

    // --- holding the enemies (GameControllerPowerUps.cpp) ---
    friend class PowerUpEffects;
    // Whether something other than the caller keeps the enemies frozen: a running freeze, an
    // open tutorial prompt or the ready/go sequence.
    bool enemiesHeld() const;
    // Unfreezes every enemy in play, unless they are still held.
    void releaseEnemies();
    void freezeEnemies();
    void freezeEnemiesInIce();

    // --- tutorial prompts (GameControllerTutorial.cpp) ---
    void startTutorialIfDue();
    void PauseForTutorial();
    void UnpauseTutorial();
    void closeTutorialForGameEnd();
    engine::Routine WaitThenTutorial();
    engine::Routine WaitThenAllowTouch(int opening);

    const engine::TemplateRef& enemyTemplate(int enemy) const;
    engine::Quat spawnRotation(spawnRules::SpawnRotation rotation) const;
    engine::Vec3 blockPosition(int blockNumber) const;
    engine::Object* spawnCopy(const engine::TemplateRef& tmpl, engine::Vec3 position,
                              engine::Quat rotation);
    void paintEnemy(engine::Object& enemy, const engine::MaterialRef& material);
    void dropDeadEnemies();
    bool abilityOwned(Ability ability) const;
    bool volumeOn() const;
    // The holder's mode when there is one (it is read every frame), else the mode read at start.
    GameMode modeNow() const;
};

}  // namespace vantor
