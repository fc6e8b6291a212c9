/*
 * Plays one game without a front end and reports its outcome. The constructor makes a seeded
 * world, gives it a preference store and registers the scenes; run then starts the game, steps it
 * in fixed frames until a limit is met, and sums up. The controller is held in game_, which play
 * and summarise both read and which may become empty if the scene goes away. SimulationStats
 * watches the world after each frame, while gold and records come from the preferences.
 */
#include "game/scenes/SimulationSession.h"

#include <chrono>
#include <cstdio>

#include "engine/Object.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/SimulationStats.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/titleMenuDataSender.h"

namespace vantor {

namespace {

engine::WorldSettings worldSettingsFor(std::uint64_t seed) {
    engine::WorldSettings settings;
    settings.seed = seed;
    return settings;
}

// The value is a variant, so at most one of these tests matches, and the type it holds picks the
// setter.
void preset(engine::PreferenceStore& prefs, const std::string& key,
            const engine::PreferenceStore::Value& value) {
    if (auto* i = std::get_if<std::int32_t>(&value)) prefs.setInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) prefs.setFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) prefs.setString(key, *s);
}

// The end sequence is over once the restart button is offered.
bool endSequenceDone(const GameController& gc) {
    // No button yet counts as not done. The check covers the parents too, so a button inside a
    // hidden panel is not taken as offered.
    engine::Button* restart = gc.restartButton.get();
    return restart && restart->object().activeInHierarchy();
}

}  // namespace

// The seed is read from settings_ because the parameter has been moved from by then, so settings_
// must be initialised before world_. The log sink is attached before the store is prepared, so
// that messages from opening it are heard.
SimulationSession::SimulationSession(SimulationSettings settings, engine::Log::Sink logSink)
    : settings_(std::move(settings)),
      world_(std::make_unique<engine::World>(worldSettingsFor(settings_.seed))) {
    if (logSink) world_->log().addSink(std::move(logSink));
    prepareStore();
    registerScenes(*world_);
}

SimulationSession::~SimulationSession() = default;

void SimulationSession::prepareStore() {
    engine::World& world = *world_;
    // With a data directory the preferences live in a file there; without one the store gets no
    // path, and run skips the save.
    if (settings_.dataDir)
        world.usePreferences(std::make_unique<engine::PreferenceStore>(
            world.log(), *settings_.dataDir / "prefs.sqlite"));
    else
        world.usePreferences(std::make_unique<engine::PreferenceStore>(world.log()));
    // A store without saved data gets what the title menu gives a fresh install.
    engine::PreferenceStore& prefs = world.prefs();
    if (prefs.getInt(keys::firstGame) != 1) firstRunSetup(prefs);
    // Presets come after the first-run values, so a preset wins where both set the same key.
    for (const auto& [key, value] : settings_.presets) preset(prefs, key, value);
}

void SimulationSession::startGame() {
    engine::World& world = *world_;
    // The mode holder normally comes from the title scene and survives into the game.
    engine::Object& holderObject =
        world.create("Title Menu Data", [](engine::Object& o) { o.add<titleMenuDataSender>(); });
    // The mode must be in place before the game scene loads, since the holder is how the title
    // passes it on.
    if (auto* holder = holderObject.get<titleMenuDataSender>())
        holder->currentGameMode = settings_.mode;
    world.loadSceneNow(sceneIndex::game);
    // A frame of no time runs every first-enable hook: the game has started.
    world.frame(0);
    applyStartLevel();
}

void SimulationSession::applyStartLevel() {
    GameController* gc = world_->findComponent<GameController>();
    // Level 1 is where a game starts anyway, so 1 or anything lower leaves the controller as it
    // is. Past this point level - 1 is at least 1.
    if (!gc || settings_.startLevel <= 1) return;
    int level = settings_.startLevel;
    gc->level = level;
    gc->spawnCalc();
    if (settings_.mode == GameMode::defaultMode) {
        // The colours of that level: touched from its palette entry, untouched from the one
        // before, as the endless mode would have reached them.
        gc->SetBlocks(level, false, false);
        // For a start level of 5, touched blocks take entry 5 and untouched ones entry 4.
        gc->SetBlocks(level - 1, true, false);
    }
}

// Steps the game until it is over, out of time, stalled or without a controller. While endedAt is
// negative the game is still running; afterwards it holds the time at which the end was first
// seen.
void SimulationSession::play(SimulationStats& stats) {
    engine::World& world = *world_;
    double endedAt = -1;
    double lastNow = world.now();
    long stillFrames = 0;
    while (GameController* gc = game_.get()) {
        double now = world.now();
        if (gc->gameEnded && endedAt < 0) endedAt = now;
        if (endedAt >= 0 && (endSequenceDone(*gc) || now - endedAt >= endSequenceSeconds)) return;
        // The time limit applies to a running game. One that ends at 59 s of a 60 s limit still
        // gets its end sequence, up to endSequenceSeconds more.
        if (endedAt < 0 && now >= settings_.seconds) return;
        // Paused for good (time scale 0): game time, and with it every limit, stands still.
        stillFrames = now > lastNow ? 0 : stillFrames + 1;
        lastNow = now;
        // Frames without progress must follow one another to add up, as any advance of the clock
        // sets the count back to 0. This is the one exit that does not rely on game time.
        if (stillFrames > stallFrames) return;
        // Feeder and bot act before the frame so that it can respond to their input, and the
        // statistics look at the result after it.
        if (feeder_) feeder_(world);
        if (settings_.bot) bot_.update(world);
        world.frame(frameSeconds);
        stats.observe(world);
    }
}

SimulationResult SimulationSession::run() {
    auto wallStart = std::chrono::steady_clock::now();
    startGame();
    game_ = world_->findComponent<GameController>();
    // Read after the start, so gold from the first-run setup or the presets is not counted as
    // earned.
    int goldAtStart = world_->prefs().getInt(keys::gold);
    SimulationStats stats;
    // A first look before play records the enemies, lives and touches that the later differences
    // are measured against.
    stats.observe(*world_);
    play(stats);

    SimulationResult result = summarise(stats, goldAtStart);
    if (settings_.dataDir) result.saved = world_->prefs().save();
    // Taken after the save, so the wall time includes it.
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

SimulationResult SimulationSession::summarise(const SimulationStats& stats, int goldAtStart) const {
    SimulationResult result;
    result.seed = settings_.seed;
    result.mode = settings_.mode;
    // If the controller is gone, these four fields keep their defaults; the totals below do not
    // depend on it.
    if (const GameController* gc = game_.get()) {
        result.level = gc->level;
        result.score = gc->score;
        result.lives = gc->lives;
        result.gameEnded = gc->gameEnded;
    }
    engine::PreferenceStore& prefs = world_->prefs();
    result.goldSaved = prefs.getInt(keys::gold);
    // Gold of 100 at the start and 130 now gives 30; spending during the run would lower the
    // figure.
    result.goldEarned = result.goldSaved - goldAtStart;
    result.highScore = prefs.getInt(keys::highScore);
    result.highLevel = prefs.getInt(keys::highLevel);
    result.blocksColoured = stats.blocksColoured();
    result.enemiesSpawned = stats.enemiesSpawned();
    result.enemiesKilled = stats.enemiesKilled();
    result.deaths = stats.deaths();
    result.simulatedSeconds = world_->now();
    return result;
}

// snprintf cuts the text at the buffer's end instead of writing past it, so new fields need room
// in the 640 bytes. The seed is cast to match its format whatever its exact integer type, and any
// mode but levelMode is written as "default".
std::string SimulationResult::toJson() const {
    char buffer[640];
    std::snprintf(
        buffer, sizeof buffer,
        "{\"seed\":%llu,\"mode\":\"%s\",\"level\":%d,\"score\":%d,\"lives\":%d,"
        "\"gold_earned\":%d,\"gold_saved\":%d,\"high_score\":%d,\"high_level\":%d,"
        "\"blocks_coloured\":%d,\"enemies_spawned\":%d,\"enemies_killed\":%d,\"deaths\":%d,"
        "\"game_ended\":%s,\"simulated_seconds\":%.2f,\"wall_seconds\":%.3f}",
        static_cast<unsigned long long>(seed), mode == GameMode::levelMode ? "level" : "default",
        level, score, lives, goldEarned, goldSaved, highScore, highLevel, blocksColoured,
        enemiesSpawned, enemiesKilled, deaths, gameEnded ? "true" : "false", simulatedSeconds,
        wallSeconds);
    return buffer;
}

}  // namespace vantor
