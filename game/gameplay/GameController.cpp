#include "game/gameplay/GameController.h"

#include <algorithm>
#include <string>

#include "engine/Animator.h"
#include "engine/MeshRenderer.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/actors/BlockController.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/data/Abilities.h"
#include "game/data/PrefKeys.h"
#include "game/data/Saturating.h"
#include "game/data/SavedData.h"
#include "game/gameplay/LevelRules.h"
#include "game/gameplay/SpawnRules.h"
#include "game/shell/titleMenuDataSender.h"

namespace vantor {

namespace {

template <class T>
void setShown(const engine::Ref<T>& part, bool shown) {
    if (part) part->object().setActive(shown);
}

void setShown(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->setActive(shown);
}

// A centre message sits in its own panel; a label without one is shown and hidden itself.
void setPanelShown(const engine::Ref<engine::Text>& label, bool shown) {
    if (!label) return;
    engine::Object* panel = label->transform().parent();
    (panel ? *panel : label->object()).setActive(shown);
}

void setLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// One chance in n.
bool oneIn(engine::Random& random, int n) {
    return random.intRange(0, n) == 0;
}

engine::Animator* animatorOf(const engine::Ref<engine::Object>& object) {
    return object ? object->getInChildren<engine::Animator>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- creation and game start

void GameController::onCreate() {
    world().setTimeScale(1);
    noneSpawned = true;
    cacheSceneComponents();
}

void GameController::cacheSceneComponents() {
    for (int i = 0; i < NUM_BLOCKS; ++i)
        if (blocks[i] && !BlockControllers[i])
            BlockControllers[i] = blocks[i]->get<BlockController>();
    if (player && !playerObjectController) playerObjectController = player->get<playerController>();
}

void GameController::onStart() {
    // Scenes that set their fields after the build still get their components cached.
    cacheSceneComponents();
    auto& prefs = world().prefs();

    startAudio();
    multiplierActive = false;
    multiplier = 1;
    setShown(multiplierText, false);
    setShown(rapidFireText, false);
    setShown(freezeText, false);
    setShown(invText, false);
    rapidActive = false;
    freezeActive = false;
    invActive = false;

    startingPos = {0, 0.5f, 3};
    if (player) startingRot = player->transform().rotation();

    allTouched = false;
    touched.fill(false);
    touched2.fill(false);
    numTouched = 0;
    score = 0;
    playerBlock = 1;
    level = 1;

    gold = savedData::readInt(prefs, keys::gold);
    setLabel(scoreText, "Score " + std::to_string(score));
    setLabel(goldText, "Gold " + std::to_string(gold));
    setLabel(highScoreText,
             "High Score " + std::to_string(savedData::readInt(prefs, keys::highScore)));

    lives = savedData::readInt(prefs, keys::lives);
    SetLivesActive(lives);

    enemySpawnRate = 3;
    gameEnded = false;
    enemyNextSpawn = world().now() + 3 + world().random().unit() * 3;

    setPanelShown(ready, false);
    setPanelShown(go, false);
    allEliminated = false;
    lifeMethodRunning = false;
    setShown(restartButton, false);
    setShown(menuButton, false);

    itemSpawnTime = 7;
    multiplierEndTime = 0;
    rapidEndTime = 0;
    freezeEndTime = 0;
    itemSpawnNext = world().now() + 7;

    if (titleMenuDataSender* holder = titleMenuDataSender::Instance(world()))
        currentGameMode = holder->currentGameMode;
    if (currentGameMode == GameMode::defaultMode) {
        // Touched colour palette entry 7, untouched colour entry 6.
        SetBlocks(1, false, false);
        SetBlocks(0, true, false);
        setShown(levelText, false);
    }

    setShown(userPortal, abilityOwned(Ability::Teleporter));
}

void GameController::startAudio() {
    bool soundOn = volumeOn();
    sounds.clear();
    for (engine::AudioSource* source : object().getAll<engine::AudioSource>())
        sounds.emplace_back(source);
    if (sounds.empty()) return;
    if (!soundOn) sounds[0]->mute = true;
    sounds[0]->clip = collectSound;
    if (sounds.size() < 2) return;
    sounds[1]->clip = BGM;
    sounds[1]->loop = true;
    if (soundOn) {
        sounds[1]->volume = 0.2f;
        sounds[1]->play();
    }
}

// ---------------------------------------------------------------- the frame loop

void GameController::onFrame() {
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
    if (gameEnded) return;

    if (score != oldScore) {
        setLabel(scoreText, "Score " + std::to_string(score));
        oldScore = score;
    }

    SetLivesActive(lives);
    if (lives <= 0) {
        gameOver();
        return;
    }

    bool enemiesWerePresent = checkEnemyBounds();

    if (allEliminated && allTouched) LevelBeaten();

    bool tutorialHolds = mode == GameMode::defaultMode && tutorialActive;
    if (world().now() > enemyNextSpawn && !allTouched && !gameEnded && !lifeMethodRunning &&
        !tutorialHolds) {
        enemyNextSpawn = world().now() + enemySpawnRate + world().random().unit() * 5;
        spawnEnemy();
    }

    updateColouringTarget(mode, enemiesWerePresent);

    if (world().now() > itemSpawnNext && !allTouched && !gameEnded && !lifeMethodRunning) {
        spawnItem();
        // Moves on from the previous draw time, so draws missed during a pause catch up one
        // per frame.
        itemSpawnNext += itemSpawnTime;
    }
}

bool GameController::checkEnemyBounds() {
    // Enemies destroyed without going through killEnemy (the playfield boundary clears them
    // away) must not keep the field from counting as clear.
    dropDeadEnemies();
    allEliminated = enemies.empty();
    if (allEliminated) return false;
    auto snapshot = enemyControllers;
    for (auto& controller : snapshot)
        if (controller) controller->checkIfOutOfBounds();
    dropDeadEnemies();
    allEliminated = enemies.empty();
    return true;
}

void GameController::updateColouringTarget(GameMode mode, bool enemiesWerePresent) {
    if (!levelRules::colouringTargetReached(numTouched, level)) return;
    if (mode == GameMode::levelMode) {
        allTouched = true;
        return;
    }
    if (allTouched) return;
    allTouched = true;
    if (enemiesWerePresent && abilityOwned(Ability::LoneRanger)) loneRangerStrike(numTouched);
}

void GameController::loneRangerStrike(int target) {
    auto& random = world().random();
    if (!oneIn(random, target == 30 ? 7 : 5) || enemyControllers.empty()) return;
    int pick = random.intRange(0, static_cast<int>(enemyControllers.size()));
    engine::Ref<enemyController> chosen = enemyControllers[static_cast<std::size_t>(pick)];
    if (chosen) chosen->KillEnemy();
}

// ---------------------------------------------------------------- colouring and scoring

void GameController::counter(int index) {
    savedData::addInt(world().prefs(), keys::ACH_TouchVal);
    if (index < 0 || index >= NUM_BLOCKS) return;
    auto slot = static_cast<std::size_t>(index);
    if (!touched[slot]) {
        touched[slot] = true;
        numTouched += 1;
        score = saturatingAdd(score, std::int64_t{50} * multiplier);
    } else if (level >= 10 && !touched2[slot]) {
        touched2[slot] = true;
        numTouched += 1;
        score = saturatingAdd(score, std::int64_t{100} * multiplier);
    }
}

void GameController::addScore(int s) {
    score = saturatingAdd(score, std::int64_t{s} * multiplier);
}

void GameController::addGold(int s) {
    auto& prefs = world().prefs();
    savedData::addInt(prefs, keys::ACH_KillsVal);
    gold = saturatingAdd(gold, s);
    score = saturatingAdd(score, std::int64_t{multiplier} * (s / 10));
    savedData::addInt(prefs, keys::gold, s);
    setLabel(goldText, "Gold " + std::to_string(savedData::readInt(prefs, keys::gold)));
}

void GameController::SetBlocks(int levelNum, bool resetBlocks, bool levelBeaten) {
    int p = levelRules::paletteIndex(levelNum);
    engine::Color colour = blockColors[static_cast<std::size_t>(p)];
    for (auto& block : BlockControllers) {
        if (!block) continue;
        if (resetBlocks)
            block->SetStartingColor(colour);
        else
            block->ChangeColorForLevel(colour);
    }
    if (!levelBeaten) return;
    for (auto& block : BlockControllers) {
        if (!block) continue;
        block->resetTouched();
        block->resetTouchedForRainbow();
    }
    if (!sounds.empty() && sounds[0]) {
        sounds[0]->clip = levelUpSound;
        sounds[0]->loop = false;
        sounds[0]->play();
    }
    startRoutine(CycleBlockColors(p));
}

engine::Routine GameController::CycleBlockColors(int p) {
    auto& log = world().log();
    log.error("next level color is color " + std::to_string(p));
    int k = p;
    for (int step = 0; step <= 10; ++step) {
        if (k >= NUM_BLOCK_COLORS) k = 0;
        for (int slot = 0; slot < NUM_BLOCKS; ++slot) {
            engine::Ref<BlockController> block = BlockControllers[static_cast<std::size_t>(slot)];
            if (!block) continue;
            if (block->touchedOnce) {
                log.warning("Not changing block " + std::to_string(slot));
                continue;
            }
            block->SetBlockColor(blockColors[static_cast<std::size_t>(k)]);
            if (step == 10) {
                log.warning("Setting blocks to color " + std::to_string(k));
                block->EndRainbow();
            }
        }
        k += 1;
        co_await engine::waitSeconds(0.05);
    }
    if (!sounds.empty() && sounds[0]) sounds[0]->clip = collectSound;
}

void GameController::LevelBeaten() {
    auto& prefs = world().prefs();
    world().log().info("level " + std::to_string(level) + " beaten!");
    enemiesSpawned = 0;
    level += 1;

    if (level == 15 && lives == savedData::readInt(prefs, keys::lives))
        prefs.setInt(keys::ACH_Reach15NoLose, 1);
    if (level == 20) prefs.setInt(keys::ACH_Reach20, 1);
    if (noneSpawned) prefs.setInt(keys::ACH_FinishBeforeSpawn, 1);
    noneSpawned = true;

    allTouched = false;
    score = saturatingAdd(score, 1000);  // the level bonus is never multiplied
    touched.fill(false);
    touched2.fill(false);
    numTouched = 0;

    spawnCalc();
    enemyNextSpawn = world().now() + enemySpawnRate + world().random().unit() * 3;

    setPanelShown(ready, false);
    setPanelShown(go, false);
    allEliminated = false;
    lifeMethodRunning = false;

    if (modeNow() != GameMode::levelMode) {
        SetBlocks(level, false, true);
        return;
    }
    playerBlock = 1;
    for (const char* tag : {"powerUp", "particle"})
        for (engine::Object* leftover : world().findAllWithTag(tag)) leftover->destroy();
    if (player) {
        player->transform().setPosition(startingPos);
        player->transform().setRotation(startingRot);
    }
    startRoutine(lifeLost());
    for (auto& block : BlockControllers)
        if (block) block->resetToLevelColor();
}

// ---------------------------------------------------------------- spawning

void GameController::spawnCalc() {
    enemySpawnRate = levelRules::enemySpawnRate(level);
}

int GameController::calcBlock() {
    auto& random = world().random();
    return spawnRules::calcBlock(playerBlock, [&random] { return random.intRange(1, 16); });
}

void GameController::spawnEnemy() {
    if (enemiesSpawned >= levelRules::maxSpawnAttempts(level)) return;
    allEliminated = false;
    enemiesSpawned += 1;

    auto& random = world().random();
    int roll = random.intRange(0, 99);
    engine::Vec3 at = blockPosition(calcBlock());
    spawnRules::EnemySpawn row = spawnRules::enemyForRoll(level, roll);

    engine::Object* copy = nullptr;
    if (row.enemy != 0)
        copy = spawnCopy(enemyTemplate(row.enemy), {at.x, row.height, at.z},
                         spawnRotation(row.rotation));
    enemyController* controller = copy ? copy->get<enemyController>() : nullptr;
    if (controller && row.buffed) {
        controller->doubleHealth();
        paintEnemy(*copy, buffColor);
    }

    if (!copy) {
        dropDeadEnemies();
        allEliminated = enemies.empty();
        if (!enemies.empty()) noneSpawned = false;
        return;
    }
    if (controller && abilityOwned(Ability::MrSandman) && oneIn(random, 7)) {
        controller->Slowed();
        paintEnemy(*copy, slowedColor);
    }
    if (controller && abilityOwned(Ability::Poisoner) && oneIn(random, 10)) {
        controller->Poison();
        paintEnemy(*copy, poisonedColor);
    }
    allEliminated = false;
    noneSpawned = false;
    enemies.emplace_back(copy);
    enemyControllers.emplace_back(controller);
}

void GameController::spawnItem() {
    auto& prefs = world().prefs();
    auto& random = world().random();
    int roll = random.intRange(1, 100);
    spawnRules::ItemDropRates rates{savedData::readInt(prefs, keys::multiplierSpawnRate),
                                    savedData::readInt(prefs, keys::rapidSpawnRate),
                                    savedData::readInt(prefs, keys::nukeSpawnRate),
                                    savedData::readInt(prefs, keys::freezeSpawnRate),
                                    savedData::readInt(prefs, keys::goldSpawnRate),
                                    savedData::readInt(prefs, keys::invSpawnRate),
                                    savedData::readInt(prefs, keys::botSpawnRate)};
    spawnRules::ItemKind kind = spawnRules::itemForRoll(roll, rates);
    if (kind == spawnRules::ItemKind::none) return;

    // Any block but the character's.
    int block = 0;
    do {
        block = random.intRange(1, 16);
    } while (block == playerBlock);

    const engine::TemplateRef& tmpl = itemTemplate(kind);
    if (!tmpl) return;
    spawnRules::ItemPlacement placement = spawnRules::itemPlacement(kind);
    engine::Vec3 at = blockPosition(block);
    spawnCopy(tmpl, {at.x + placement.xShift, placement.height, at.z}, tmpl->rotation);
}

const engine::TemplateRef& GameController::enemyTemplate(int enemy) const {
    switch (enemy) {
        case 1:
            return enemy1;
        case 2:
            return enemy2;
        case 3:
            return enemy3;
        case 4:
            return enemy4;
        default:
            return enemy5;
    }
}

const engine::TemplateRef& GameController::itemTemplate(spawnRules::ItemKind kind) const {
    using spawnRules::ItemKind;
    switch (kind) {
        case ItemKind::doublePoints:
            return multiplierObj;
        case ItemKind::rapidFire:
            return rapidFire;
        case ItemKind::nuke:
            return nukeObj;
        case ItemKind::freeze:
            return freezeObj;
        case ItemKind::goldCoins:
            return goldCoinsObj;
        case ItemKind::invincibility:
            return invObj;
        default:
            return weaponBox;
    }
}

engine::Quat GameController::spawnRotation(spawnRules::SpawnRotation rotation) const {
    using spawnRules::SpawnRotation;
    if (rotation == SpawnRotation::enemy3Template && enemy3) return enemy3->rotation;
    if (rotation == SpawnRotation::enemy4Template && enemy4) return enemy4->rotation;
    return transform().rotation();
}

engine::Vec3 GameController::blockPosition(int blockNumber) const {
    if (blockNumber >= 1 && blockNumber <= NUM_BLOCKS) {
        const auto& block = blocks[static_cast<std::size_t>(blockNumber - 1)];
        if (block) return block->transform().position();
    }
    return spawnRules::blockCentre(blockNumber);
}

engine::Object* GameController::spawnCopy(const engine::TemplateRef& tmpl, engine::Vec3 position,
                                          engine::Quat rotation) {
    if (!tmpl) return nullptr;
    return &world().spawn(*tmpl, position, rotation);
}

void GameController::paintEnemy(engine::Object& enemy, const engine::MaterialRef& material) {
    if (!material) return;
    if (auto* renderer = enemy.getInChildren<engine::MeshRenderer>())
        renderer->setSharedMaterial(material);
}

// ---------------------------------------------------------------- lives, deaths, game end

void GameController::SetLivesActive(int n) {
    for (int i = 0; i < MAX_LIVES_SHOWN; ++i)
        setShown(lifeImages[static_cast<std::size_t>(i)], i < n);
}

void GameController::killPlayer() {
    auto& prefs = world().prefs();
    engine::Animator* animator = animatorOf(player);
    // A character that is already dead (or already removed) costs no further life.
    bool alreadyDead = !player || (animator && animator->getBool("dead"));
    if (!alreadyDead) lives -= 1;
    savedData::addInt(prefs, keys::ACH_DeathsVal);
    if (animator) {
        animator->setBool("jumping", false);
        animator->setBool("spinJumping", false);
        animator->setBool("dead", true);
    }
    if (volumeOn() && playerDeathSound)
        if (engine::Object* audio = world().findWithTag("audio"))
            if (auto* source = audio->get<engine::AudioSource>())
                source->playOneShot(playerDeathSound);

    if (lives <= 0) {
        gameOver();
        return;
    }
    if (playerObjectController) playerObjectController->freezePlayer();
    dropDeadEnemies();
    for (auto& controller : enemyControllers) {
        controller->freezeEnemy();
        controller->moveAwayFromStart();
    }
    startRoutine(lifeLost());
}

engine::Routine GameController::lifeLost() {
    if (playerObjectController) playerObjectController->freezePlayer();
    setPanelShown(ready, true);
    lifeMethodRunning = true;
    co_await engine::waitSeconds(3);

    if (player) {
        player->transform().setPosition(startingPos);
        player->transform().setRotation(startingRot);
    }
    setPanelShown(ready, false);
    setPanelShown(go, true);
    co_await engine::waitSeconds(0.5);

    setPanelShown(go, false);
    if (engine::Animator* animator = animatorOf(player)) animator->setBool("dead", false);
    if (playerObjectController) playerObjectController->unFreezePlayer();
    dropDeadEnemies();
    for (auto& controller : enemyControllers) controller->unFreezeEnemy();
    enemyNextSpawn = world().now() + enemySpawnRate + world().random().unit() * 5;
    lifeMethodRunning = false;
}

void GameController::killEnemy(engine::Object& enemy, bool ignoreAbility) {
    auto& log = world().log();
    std::erase_if(enemies, [](const engine::Ref<engine::Object>& e) { return !e; });
    auto found =
        std::find_if(enemies.begin(), enemies.end(),
                     [&enemy](const engine::Ref<engine::Object>& e) { return e == &enemy; });
    if (found == enemies.end()) {
        log.warning("Unable to find enemy to delete");
        return;
    }
    enemies.erase(found);

    enemyController* controller = enemy.get<enemyController>();
    auto entry = std::find_if(enemyControllers.begin(), enemyControllers.end(),
                              [controller](const engine::Ref<enemyController>& c) {
                                  return controller && c == controller;
                              });
    if (entry != enemyControllers.end())
        enemyControllers.erase(entry);
    else
        log.error("You've given me an enemy with no controller!");

    enemy.destroy();
    if (ignoreAbility) return;

    auto& random = world().random();
    auto& prefs = world().prefs();
    if (abilityOwned(Ability::Cannibal) && oneIn(random, 20) &&
        lives < savedData::readInt(prefs, keys::lives)) {
        lives += 1;
        SetLivesActive(lives);
    }
    if (abilityOwned(Ability::BoomSquad) && oneIn(random, 17) && !enemies.empty()) {
        // The chained kills ignore the abilities, so a blast cannot set off another.
        auto remaining = enemies;
        for (auto& other : remaining)
            if (other) killEnemy(*other, true);
    }
}

void GameController::gameOver() {
    if (gameEnded) return;
    gameEnded = true;
    // The frame loop stops refreshing the hearts now: show the lives left (none) here.
    SetLivesActive(lives);
    savedData::addInt(world().prefs(), keys::ACH_GamesVal);
    if (player) player->destroy();
    // The list keeps its (now empty) handles.
    for (auto& enemy : enemies)
        if (enemy) enemy->destroy();
    setLabel(ready, "Game Over");
    setPanelShown(ready, true);
    startRoutine(endGame());
}

engine::Routine GameController::endGame() {
    auto& prefs = world().prefs();
    co_await engine::waitSeconds(1);

    setLabel(go, "Score " + std::to_string(score));
    gold = levelRules::endOfGameGold(score, abilityOwned(Ability::MidasTouch));
    if (score > savedData::readInt(prefs, keys::highScore)) {
        prefs.setInt(keys::highScore, score);
        setLabel(ready, "New High Score! " + std::to_string(score));
        co_await engine::waitSeconds(1);
    }
    if (level > savedData::readInt(prefs, keys::highLevel)) {
        prefs.setInt(keys::highLevel, level);
        setLabel(ready, "New Level reached! " + std::to_string(level));
        co_await engine::waitSeconds(1);
    }

    setPanelShown(ready, false);
    setPanelShown(go, true);
    co_await engine::waitSeconds(1);

    setLabel(ready, "Gold " + std::to_string(gold));
    savedData::addInt(prefs, keys::gold, gold);
    setLabel(goldText, "Gold " + std::to_string(savedData::readInt(prefs, keys::gold)));
    setPanelShown(go, false);
    setPanelShown(ready, true);
    co_await engine::waitSeconds(1);

    setLabel(ready, "Play Again?");
    setShown(restartButton, true);
    setShown(menuButton, true);
}

// Nothing to advance: the controller opens no tutorial prompt, so no tap is ever awaited.
void GameController::ProgressTutorial() {}

// ---------------------------------------------------------------- helpers

void GameController::dropDeadEnemies() {
    std::erase_if(enemies, [](const engine::Ref<engine::Object>& e) { return !e; });
    std::erase_if(enemyControllers, [](const engine::Ref<enemyController>& c) { return !c; });
}

bool GameController::abilityOwned(Ability ability) const {
    return savedData::readInt(world().prefs(), abilityKey(ability)) == 1;
}

bool GameController::volumeOn() const {
    return savedData::soundOn(world().prefs());
}

GameMode GameController::modeNow() const {
    if (titleMenuDataSender* holder = titleMenuDataSender::Instance(world()))
        return holder->currentGameMode;
    return currentGameMode;
}

}  // namespace vantor
