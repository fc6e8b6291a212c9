/*
 * Runs one game. onStart resets the progress and the clocks, then runFrame repeats a fixed order:
 * effects, labels, the end test, enemy bounds, the level's end, spawns and the colouring target.
 * Blocks report landings to counter, which raises numTouched; once that meets the target
 * allTouched is set, and a later frame that also finds the roster empty calls LevelBeaten. That
 * clears the counts and, by mode, either recolours the blocks under the character or puts the
 * character back at the start. The gameEnded flag stops both the frame work and the scoring.
 */
#include "game/gameplay/GameController.h"

#include <string>

#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/actors/BlockController.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/data/PrefKeys.h"
#include "game/data/Saturating.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameControllerParts.h"
#include "game/gameplay/LevelRules.h"
#include "game/shell/titleMenuDataSender.h"

namespace vantor {

// ---------------------------------------------------------------- creation and game start

void GameController::onCreate() {
    world().setTimeScale(1);
    spawning.noneSpawned = true;
    cacheSceneComponents();
}

// Fills only the slots that are still empty, so it can run from onCreate and again from onStart
// without replacing a component the scene wired itself.
void GameController::cacheSceneComponents() {
    for (int i = 0; i < NUM_BLOCKS; ++i)
        if (scene.blocks[i] && !scene.BlockControllers[i])
            scene.BlockControllers[i] = scene.blocks[i]->get<BlockController>();
    if (scene.player && !scene.playerObjectController)
        scene.playerObjectController = scene.player->get<playerController>();
}

void GameController::onStart() {
    // Scenes that set their fields after the build still get their components cached.
    cacheSceneComponents();
    auto& prefs = world().prefs();

    startAudio();
    progress.multiplier = 1;
    labels.hideEffectLabels();
    for (PowerUpTimers::Effect& effect : powerUps.effects) effect.active = false;

    // This pose is kept because LevelBeaten puts the character back into it in level mode.
    scene.startingPos = playfield::startPosition;
    if (scene.player) scene.startingRot = scene.player->transform().rotation();

    progress.allTouched = false;
    progress.touched.fill(false);
    progress.touched2.fill(false);
    progress.numTouched = 0;
    progress.score = 0;
    progress.playerBlock = 1;
    progress.level = 1;

    progress.gold = savedData::readInt(prefs, keys::gold);
    labels.showScore(progress.score);
    labels.showGold(progress.gold);
    labels.showHighScore(savedData::readInt(prefs, keys::highScore));

    progress.lives = savedData::readInt(prefs, keys::lives);
    lives.SetLivesActive(progress.lives);

    spawning.enemySpawnRate = 3;
    progress.gameEnded = false;
    // With unit() at 0.5 the first enemy is due 3 + 1.5 = 4.5 seconds from now.
    spawning.enemyNextSpawn = world().now() + 3 + world().random().unit() * 3;

    GameLabels::showPanel(labels.ready, false);
    GameLabels::showPanel(labels.go, false);
    progress.allEliminated = false;
    progress.lifeMethodRunning = false;
    gameparts::setShown(scene.restartButton, false);
    gameparts::setShown(scene.menuButton, false);

    spawning.itemSpawnTime = 7;
    for (PowerUpTimers::Effect& effect : powerUps.effects) effect.endTime = 0;
    spawning.itemSpawnNext = world().now() + 7;

    // The copy made here is what modeNow falls back on when it finds no holder, and what
    // startAtLevel tests.
    if (titleMenuDataSender* holder = titleMenuDataSender::Instance(world()))
        progress.currentGameMode = holder->currentGameMode;
    if (progress.currentGameMode == GameMode::defaultMode) {
        // Touched colour palette entry 7, untouched colour entry 6.
        SetBlocks(1, false, false);
        SetBlocks(0, true, false);
        gameparts::setShown(labels.levelText, false);
    }

    gameparts::setShown(scene.userPortal, savedData::owns(world().prefs(), Ability::Teleporter));
    prompts.startIfDue();
    startRoutine(showLevelText(progress.level));
}

// Display only: the level's number for a moment at its start, in both modes.
engine::Routine GameController::showLevelText(int level) {
    GameLabels::setText(labels.levelText, "Level " + std::to_string(level));
    gameparts::setShown(labels.levelText, true);
    co_await engine::waitSeconds(2.5f);
    // A level beaten within the wait starts a routine of its own on the same label. If level 3's
    // routine wakes when the level is already 4, it leaves the label for level 4's routine to
    // hide.
    if (progress.level == level) gameparts::setShown(labels.levelText, false);
}

// The order of the AudioSource components matters: the first plays the short sounds, the second
// loops the music. With sound off the first is muted and the second gets its clip but is not
// started; with a single source there is no music.
void GameController::startAudio() {
    bool soundOn = savedData::soundOn(world().prefs());
    auto& sounds = scene.sounds;
    sounds.clear();
    for (engine::AudioSource* source : object().getAll<engine::AudioSource>())
        sounds.emplace_back(source);
    if (sounds.empty()) return;
    if (!soundOn) sounds[0]->mute = true;
    sounds[0]->clip = scene.collectSound;
    if (sounds.size() < 2) return;
    sounds[1]->clip = scene.BGM;
    sounds[1]->loop = true;
    if (soundOn) {
        sounds[1]->volume = 0.2f;
        sounds[1]->play();
    }
}

// Call this after onStart, which would otherwise set the level back to 1 and the blocks to the
// first colours.
void GameController::startAtLevel(int level) {
    progress.level = level;
    spawner.spawnCalc();
    if (progress.currentGameMode != GameMode::defaultMode) return;
    // The colours of that level: touched from its palette entry, untouched from the one
    // before, as the endless mode would have reached them.
    SetBlocks(level, false, false);
    SetBlocks(level - 1, true, false);
}

// ---------------------------------------------------------------- the frame loop

void GameController::onFrame() {
    // The mode is looked up on each frame, so a change in the holder takes effect at the next one.
    if (modeNow() == GameMode::levelMode)
        UpdateLevelMode();
    else
        UpdateEndlessMode();
}

void GameController::UpdateEndlessMode() {
    runFrame(GameMode::defaultMode);
}

void GameController::UpdateLevelMode() {
    runFrame(GameMode::levelMode);
}

void GameController::runFrame(GameMode mode) {
    if (progress.gameEnded) return;

    effects.checkAll();
    labels.refreshScore(progress.score);
    labels.refreshLives(progress.lives);
    // The labels are refreshed before this test, so a count of zero lives is shown before the end
    // sequence takes over.
    if (progress.lives <= 0) {
        lives.gameOver();
        return;
    }

    bool enemiesWerePresent = checkEnemyBounds();

    // allEliminated is fresh from checkEnemyBounds, but allTouched comes from an earlier frame, as
    // updateColouringTarget runs further down. The level therefore ends one frame after its target
    // is met at the earliest. LevelBeaten also sets the next spawn time before the spawner is
    // asked.
    if (progress.allEliminated && progress.allTouched) LevelBeaten();

    spawner.spawnEnemyIfDue(mode == GameMode::defaultMode && tutorial.tutorialActive);
    updateColouringTarget(mode, enemiesWerePresent);
    spawner.spawnItemIfDue();
}

// The result describes the field before the bounds test. If the only enemy is removed by that
// test, this returns true while allEliminated is true as well.
bool GameController::checkEnemyBounds() {
    // Enemies destroyed without going through killEnemy (the playfield boundary clears them
    // away) must not keep the field from counting as clear.
    dropDeadEnemies();
    progress.allEliminated = roster.empty();
    if (progress.allEliminated) return false;
    // The loop walks a copy, because an enemy killed for being out of bounds is taken out of the
    // live list in the middle of the loop.
    auto snapshot = roster.enemyControllers;
    for (auto& controller : snapshot)
        if (controller) controller->checkIfOutOfBounds();
    dropDeadEnemies();
    progress.allEliminated = roster.empty();
    return true;
}

void GameController::updateColouringTarget(GameMode mode, bool enemiesWerePresent) {
    if (!levelRules::colouringTargetReached(progress.numTouched, progress.level)) return;
    if (mode == GameMode::levelMode) {
        progress.allTouched = true;
        return;
    }
    // Only the frame that first meets the target gets past this line; without it Lone Ranger would
    // roll again on every frame until the field is clear.
    if (progress.allTouched) return;
    progress.allTouched = true;
    if (enemiesWerePresent && savedData::owns(world().prefs(), Ability::LoneRanger))
        loneRangerStrike(progress.numTouched);
}

// Here target is the number of colourings done. With 15 blocks, 30 means each was coloured twice,
// and the chance is then one in 7 instead of one in 5. The roll comes before the empty test, so a
// random number is drawn even with no enemy to strike.
void GameController::loneRangerStrike(int target) {
    auto& random = world().random();
    auto& controllers = roster.enemyControllers;
    if (!gameparts::oneIn(random, target == 30 ? 7 : 5) || controllers.empty()) return;
    int pick = random.intRange(0, static_cast<int>(controllers.size()));
    // Copied out of the list, so the call does not lean on an entry that the kill may remove.
    engine::Ref<enemyController> chosen = controllers[static_cast<std::size_t>(pick)];
    if (chosen) chosen->KillEnemy();
}

// ---------------------------------------------------------------- colouring and scoring

void GameController::counter(int index) {
    // Nothing scores once the game is over: the end sequence has taken the score to pay out.
    if (progress.gameEnded) return;
    // The saved tally rises before the index and repeat tests, so landings that score nothing
    // still count towards it.
    savedData::addInt(world().prefs(), keys::ACH_TouchVal);
    if (index < 0 || index >= NUM_BLOCKS) return;
    auto slot = static_cast<std::size_t>(index);
    bool second = progress.touched[slot];
    // From level 10 a block counts twice. At level 9 a second landing stops here; at level 10 it
    // sets touched2 and pays 100 times the multiplier, and a third landing stops here.
    if (second && (progress.level < 10 || progress.touched2[slot])) return;
    (second ? progress.touched2 : progress.touched)[slot] = true;
    progress.numTouched += 1;
    // The product is formed in 64 bits so that it cannot wrap before saturatingAdd limits the sum.
    std::int64_t points = std::int64_t{second ? 100 : 50} * progress.multiplier;
    progress.score = saturatingAdd(progress.score, points);
    events.emit(world().now(), "block_coloured",
                {{"block", index + 1},
                 {"level", progress.level},
                 {"second", second},
                 {"points", saturatingAdd(0, points)}});
}

void GameController::addScore(int s) {
    if (progress.gameEnded) return;  // a nuke or a bullet still under way pays nothing
    progress.score = saturatingAdd(progress.score, std::int64_t{s} * progress.multiplier);
}

void GameController::addGold(int s) {
    if (progress.gameEnded) return;
    auto& prefs = world().prefs();
    // Each call raises the saved kill tally by one, so gold granted for anything else through this
    // method would count as a kill too.
    savedData::addInt(prefs, keys::ACH_KillsVal);
    progress.gold = saturatingAdd(progress.gold, s);
    // The division drops the remainder: 25 gold at multiplier 2 gives 2 * 2 = 4 points, and less
    // than 10 gold gives none.
    progress.score = saturatingAdd(progress.score, std::int64_t{progress.multiplier} * (s / 10));
    labels.showGold(savedData::addInt(prefs, keys::gold, s));
}

void GameController::SetBlocks(int levelNum, bool resetBlocks, bool levelBeaten) {
    int p = levelRules::paletteIndex(levelNum);
    engine::Color colour = scene.blockColors[static_cast<std::size_t>(p)];
    for (auto& block : scene.BlockControllers) {
        if (!block) continue;
        if (resetBlocks)
            block->SetStartingColor(colour);
        else
            block->ChangeColorForLevel(colour);
    }
    if (!levelBeaten) return;
    // The touched marks are reset before the rainbow starts, because CycleBlockColors passes over
    // a block whose touchedOnce is set.
    for (auto& block : scene.BlockControllers) {
        if (!block) continue;
        block->resetTouched();
        block->resetTouchedForRainbow();
    }
    auto& sounds = scene.sounds;
    if (!sounds.empty() && sounds[0]) {
        // The level-up sound borrows the source of the collect sound; CycleBlockColors puts
        // collectSound back when it ends, after 11 waits of 0.05 seconds, about 0.55 seconds in
        // all.
        sounds[0]->clip = scene.levelUpSound;
        sounds[0]->loop = false;
        sounds[0]->play();
    }
    startRoutine(CycleBlockColors(p));
}

engine::Routine GameController::CycleBlockColors(int p) {
    auto& log = world().log();
    // Deliberately at error level: a progress line kept where log readers look for it (see
    // ARCHITECTURE.md, "Names and log levels").
    log.error("next level color is color " + std::to_string(p));
    int k = p;
    // Eleven steps, each one palette entry further, so the last one sets entry (p + 10) modulo
    // NUM_BLOCK_COLORS. That is p again only when the palette size divides 10, so a change of
    // either number changes the colour the blocks end on.
    for (int step = 0; step <= 10; ++step) {
        if (k >= NUM_BLOCK_COLORS) k = 0;
        for (int slot = 0; slot < NUM_BLOCKS; ++slot) {
            engine::Ref<BlockController> block =
                scene.BlockControllers[static_cast<std::size_t>(slot)];
            if (!block) continue;
            // Tested afresh at each step, since the character can touch a block during the waits
            // and its new colour must not be painted over.
            if (block->touchedOnce) {
                log.warning("Not changing block " + std::to_string(slot));
                continue;
            }
            block->SetBlockColor(scene.blockColors[static_cast<std::size_t>(k)]);
            if (step == 10) {
                log.warning("Setting blocks to color " + std::to_string(k));
                block->EndRainbow();
            }
        }
        k += 1;
        co_await engine::waitSeconds(0.05);
    }
    if (!scene.sounds.empty() && scene.sounds[0]) scene.sounds[0]->clip = scene.collectSound;
}

void GameController::LevelBeaten() {
    auto& prefs = world().prefs();
    world().log().info("level " + std::to_string(progress.level) + " beaten!");
    events.emit(world().now(), "level_beaten",
                {{"level", progress.level}, {"score", progress.score}});
    spawning.enemiesSpawned = 0;
    // Raised before the tests below, so 15 and 20 there mean the level now being entered, and the
    // spawn rate, label and colours that follow are those of the new level.
    progress.level += 1;

    if (progress.level == 15 && progress.lives == savedData::readInt(prefs, keys::lives))
        prefs.setInt(keys::ACH_Reach15NoLose, 1);
    if (progress.level == 20) prefs.setInt(keys::ACH_Reach20, 1);
    // Read for the level just finished before it is set again for the next.
    if (spawning.noneSpawned) prefs.setInt(keys::ACH_FinishBeforeSpawn, 1);
    spawning.noneSpawned = true;

    progress.allTouched = false;
    // The level bonus is never multiplied.
    progress.score = saturatingAdd(progress.score, 1000);
    progress.touched.fill(false);
    progress.touched2.fill(false);
    progress.numTouched = 0;

    // Must come before the next line, which uses the rate it works out. With a rate of 2.5 and
    // unit() at 0.5 the next enemy is due in 4 seconds.
    spawner.spawnCalc();
    spawning.enemyNextSpawn = world().now() + spawning.enemySpawnRate + world().random().unit() * 3;

    GameLabels::showPanel(labels.ready, false);
    GameLabels::showPanel(labels.go, false);
    progress.allEliminated = false;
    progress.lifeMethodRunning = false;
    startRoutine(showLevelText(progress.level));

    // Endless mode plays straight on, with the character where it stands. Level mode continues
    // below, clearing leftover items and particles and starting over from the first block.
    if (modeNow() != GameMode::levelMode) {
        SetBlocks(progress.level, false, true);
        return;
    }
    // Has to agree with startingPos, to which the character is moved below.
    progress.playerBlock = 1;
    for (const char* tag : {"powerUp", "particle"})
        for (engine::Object* leftover : world().findAllWithTag(tag)) leftover->destroy();
    if (scene.player) {
        scene.player->transform().setPosition(scene.startingPos);
        scene.player->transform().setRotation(scene.startingRot);
    }
    startRoutine(lives.lifeLost());
    for (auto& block : scene.BlockControllers)
        if (block) block->resetToLevelColor();
}

// ---------------------------------------------------------------- holding the enemies

bool GameController::enemiesHeld() const {
    return powerUps[TextToggle::Freeze].active || tutorial.tutorialActive ||
           progress.lifeMethodRunning;
}

// The freeze, a tutorial prompt and the ready/go sequence each hold the enemies; whichever
// ends last lets them go, so that one ending never releases enemies another still holds.
void GameController::releaseEnemies() {
    dropDeadEnemies();
    // A holder must clear its own flag before calling releaseEnemies, or it counts as a hold
    // itself and nothing is released. If the freeze runs out while a prompt is open,
    // tutorialActive keeps the enemies still until the prompt's end calls here again.
    if (enemiesHeld()) return;
    roster.unfreezeAll();
}

// ---------------------------------------------------------------- helpers

void GameController::dropDeadEnemies() {
    // Enemies gone without killEnemy: the playfield boundary destroyed them.
    int gone = roster.dropDead();
    for (int i = 0; i < gone; ++i)
        events.emit(world().now(), "enemy_killed",
                    {{"cause", std::string(toString(EnemyDeath::boundary))}});
}

GameMode GameController::modeNow() const {
    if (titleMenuDataSender* holder = titleMenuDataSender::Instance(world()))
        return holder->currentGameMode;
    return progress.currentGameMode;
}

}  // namespace vantor
