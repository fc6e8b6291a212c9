#pragma once
// The centre of the game scene: starts a game in the chosen mode, keeps score, gold and lives,
// counts the coloured blocks, beats levels, spawns enemies and items, and runs deaths and the
// end of the game. Every other component of the scene finds it through the tag "GameController".

#include <array>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "game/data/Abilities.h"
#include "game/data/Playfield.h"
#include "game/gameplay/SpawnRules.h"
#include "game/shell/GameMode.h"

namespace vantor {

class BlockController;
class enemyController;
class playerController;

class GameController : public engine::Component {
public:
    static constexpr int NUM_BLOCKS = 15;
    static constexpr int NUM_BLOCK_COLORS = 10;
    static constexpr int MAX_LIVES_SHOWN = 10;

    // --- set by the scene ---
    // Block objects in block-number order: block n is slot n - 1.
    std::array<engine::Ref<engine::Object>, NUM_BLOCKS> blocks{};
    // Filled from `blocks` when the component is created.
    std::array<engine::Ref<BlockController>, NUM_BLOCKS> BlockControllers{};

    // The enemies in play, in spawn order, and their components (parallel lists).
    std::vector<engine::Ref<engine::Object>> enemies;
    engine::Ref<engine::Object> userPortal;  // shown when "Teleporter" is owned
    std::vector<engine::Ref<enemyController>> enemyControllers;

    engine::Ref<engine::Object> player;
    engine::Ref<playerController> playerObjectController;  // cached at creation

    engine::TemplateRef enemy1, enemy2, enemy3, enemy4, enemy5;
    engine::TemplateRef multiplierObj, rapidFire, nukeObj, freezeObj, goldCoinsObj, invObj,
        weaponBox;

    engine::AudioClipRef playerDeathSound;

    // --- spawning ---
    float enemySpawnRate = 3;  // base seconds between enemies
    float enemyNextSpawn = 0;  // game time
    float itemSpawnNext = 0;   // game time of the next item draw
    float itemSpawnTime = 7;   // seconds between item draws

    // --- power-up timers (their effects are driven elsewhere) ---
    float multiplierEndTime = 0;
    bool multiplierActive = false;
    float rapidEndTime = 0;
    bool rapidActive = false;
    bool freezeActive = false;
    bool invActive = false;
    float invEndTime = 0;
    float freezeEndTime = 0;

    // Block number under the character, written every frame by the character; 0 over no block.
    int playerBlock = 1;
    std::array<bool, NUM_BLOCKS> touched{};   // coloured once this level
    std::array<bool, NUM_BLOCKS> touched2{};  // coloured a second time (levels 10 and up)
    bool allTouched = false;                  // the colouring target of the level is reached
    bool allEliminated = false;               // no enemy is in `enemies`
    bool gameEnded = false;
    int score = 0;
    int oldScore = 0;  // the score last written to the score label
    int numTouched = 0;
    bool noneSpawned = true;  // no enemy has been spawned during this level

    engine::Ref<engine::Text> scoreText, goldText, levelText, highScoreText;
    engine::Ref<engine::Text> multiplierText, rapidFireText, freezeText, invText;
    engine::Ref<engine::Button> restartButton, menuButton;
    engine::MaterialRef buffColor, poisonedColor, slowedColor, playerMat;

    int level = 1;
    int gold = 0;  // gold shown during play; at the end, the gold earned
    int lives = 0;
    std::array<engine::Ref<engine::Image>, MAX_LIVES_SHOWN> lifeImages{};
    std::array<engine::Color, NUM_BLOCK_COLORS> blockColors{};

    // Centre messages; each sits in its own parent panel that is shown or hidden as a whole.
    engine::Ref<engine::Text> ready, go;
    engine::Vec3 startingPos{playfield::startPosition};
    engine::Quat startingRot{};
    bool lifeMethodRunning = false;  // the ready/go sequence is running
    int multiplier = 1;              // factor on all scoring

    engine::AudioClipRef collectSound, BGM, levelUpSound;
    // The controller's own audio sources: entry 0 plays effects, entry 1 the music.
    std::vector<engine::Ref<engine::AudioSource>> sounds;
    GameMode currentGameMode = GameMode::defaultMode;

    int enemiesSpawned = 0;  // spawn attempts during this level

    // In-game tutorial prompt state; prompts are opened by the tutorial flow.
    bool tutorialActive = false;
    bool tutorialComplete = true;
    int tutorialCount = 0;

    // Label blink gates of the power-up labels.
    bool toggleDoublePointsText = true;
    bool toggleInvincibleText = true;
    bool toggleFreezeText = true;
    bool toggleRapidFireText = true;

    // --- operations other components call ---
    // A block reports a landing of the character; index is the block number - 1.
    void counter(int index);
    void addScore(int s);
    void addGold(int s);
    int getLevel() const { return level; }
    // The live lists themselves, not copies.
    std::vector<engine::Ref<engine::Object>>& GetEnemies() { return enemies; }
    std::vector<engine::Ref<enemyController>>& GetEnemyControllers() { return enemyControllers; }
    // An enemy touched the character, or the character left the playfield.
    void killPlayer();
    // Removes an enemy from the lists and destroys it; ignoreAbility keeps the kill abilities
    // from acting (so they cannot chain).
    void killEnemy(engine::Object& enemy, bool ignoreAbility);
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

    const engine::TemplateRef& enemyTemplate(int enemy) const;
    const engine::TemplateRef& itemTemplate(spawnRules::ItemKind kind) const;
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
