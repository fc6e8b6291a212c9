#pragma once
// The centre of the game scene: starts a game in the chosen mode, runs the frame loop, keeps
// score and gold, counts the coloured blocks and beats levels. Every other component of the
// scene finds it through the tag "GameController".
//
// Its state lives in named parts, each a plain struct in a file of its own: what the scene
// wires in (`scene`, `labels`), where the game stands (`progress`), the enemies in play
// (`roster`), the spawn clock (`spawning`), the effect timers (`powerUps`), the tutorial
// prompts (`tutorial`) and the feed of game events that tools listen to (`events`). The work
// other than the level flow is done by parts that carry their own behaviour: `spawner` (enemies
// and items), `effects` (the timed effects of the pickups), `prompts` (the tutorial prompts of a
// first game), `lives` (deaths, enemy removal, the end of the game) and `endBoard` (the score's
// submission and the board after the game). The operations other components call keep the
// game's own names and hand the work to those parts.

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/gameplay/EnemyRoster.h"
#include "game/gameplay/GameEventFeed.h"
#include "game/gameplay/GameLabels.h"
#include "game/gameplay/GameProgress.h"
#include "game/gameplay/GameSceneWiring.h"
#include "game/gameplay/Lives.h"
#include "game/gameplay/PowerUpEffects.h"
#include "game/gameplay/PowerUpTimers.h"
#include "game/gameplay/SpawnClock.h"
#include "game/gameplay/Spawner.h"
#include "game/gameplay/TutorialPromptState.h"
#include "game/gameplay/TutorialPrompts.h"
#include "game/online/GameEndBoard.h"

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
    TutorialPromptState tutorial;
    GameEventFeed events;

    // --- the online leaderboard after the game ---
    // Set by the scene: the board and the message box shown while the service works.
    engine::Ref<LeaderboardController> leaderboardController;
    engine::Ref<engine::Object> serverPopup;

    // --- the parts that do the work around the level flow ---
    Spawner spawner{*this};
    PowerUpEffects effects{*this};  // works the timers above
    TutorialPrompts prompts{*this};
    Lives lives{*this};
    GameEndBoard endBoard{*this, leaderboardController, serverPopup};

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
    void killPlayer() { lives.killPlayer(); }
    // Removes an enemy from the lists and destroys it; ignoreAbility keeps the kill abilities
    // from acting (so they cannot chain). `cause` goes to the event feed.
    void killEnemy(engine::Object& enemy, bool ignoreAbility,
                   EnemyDeath cause = EnemyDeath::ability) {
        lives.killEnemy(enemy, ignoreAbility, cause);
    }
    // The pickups start their timed effects; a second pickup restarts its effect from now.
    void activateMultiplier() { effects.activate(TimedEffect::Multiplier); }
    void activateInvincibility() { effects.activate(TimedEffect::Invincible); }
    void activateRapidFire() { effects.activate(TimedEffect::RapidFire); }
    void activateFreeze() { effects.activate(TimedEffect::Freeze); }
    // The one of the four above that starts `which`.
    void startEffect(TextToggle which) { effects.activate(which); }
    // The character reports a tap while a tutorial prompt waits for one.
    void ProgressTutorial() { prompts.ProgressTutorial(); }

    // --- steps of the game's own loop; public so tests and tools can drive them one by one ---
    // Recolours every block for a level: the palette entry of levelNum becomes the untouched
    // colour (resetBlocks) or the touched colour, and a beaten level flashes the rainbow.
    void SetBlocks(int levelNum, bool resetBlocks, bool levelBeaten);
    void LevelBeaten();
    void spawnEnemy() { spawner.spawnEnemy(); }
    void spawnItem() { spawner.spawnItem(); }
    void gameOver() { lives.gameOver(); }
    // Moves a game that has just started on to `level`, with that level's enemy rate (and, in
    // the endless mode, its colours), as if the levels before had been played.
    void startAtLevel(int level);

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    friend class Spawner;
    friend class PowerUpEffects;
    friend class TutorialPrompts;
    friend class Lives;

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
    engine::Routine showLevelText(int level);

    // --- the holds on the enemies, shared by the parts ---
    // Whether something other than the caller keeps the enemies frozen: a running freeze, an
    // open tutorial prompt or the ready/go sequence.
    bool enemiesHeld() const;
    // Unfreezes every enemy in play, unless they are still held.
    void releaseEnemies();
    // Drops the enemies gone without killEnemy (the playfield boundary destroyed them), each
    // reported on the feed.
    void dropDeadEnemies();
    // The holder's mode when there is one (it is read every frame), else the mode read at start.
    GameMode modeNow() const;
};

}  // namespace vantor
