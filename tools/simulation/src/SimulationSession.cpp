/*
 * Plays one game without a window and condenses it into a SimulationResult. The constructor
 * readies the world, its preferences and its scenes; run() then loads the game, steps it in play()
 * until a stop condition holds, and sums up. Totals come from SimulationStats, which hears the
 * controller's events and inspects the world after each frame, while level, score and lives come
 * from the controller itself or from the last snapshot if it is gone.
 */
#include "simulation/SimulationSession.h"

#include <chrono>
#include <cstdio>

#include "SimulationStats.h"
#include "engine/Object.h"
#include "game/data/PrefKeys.h"
#include "game/data/Saturating.h"
#include "game/data/SavedData.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SavedDataAtStart.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/titleMenuDataSender.h"

namespace vantor {

namespace {

// Lets the constructor pass the seed within its initialiser list; the other world settings keep
// their defaults.
engine::WorldSettings worldSettingsFor(std::uint64_t seed) {
    engine::WorldSettings settings;
    settings.seed = seed;
    return settings;
}

// These words go into the JSON as they are, so changing one changes the output for whoever reads
// it.
const char* stopName(SimulationStop stop) {
    switch (stop) {
        case SimulationStop::gameOver:
            return "game_over";
        case SimulationStop::timeLimit:
            return "time_limit";
        case SimulationStop::paused:
            return "paused";
        case SimulationStop::left:
            return "left";
    }
    return "";
}

// The end sequence is over once the restart button is offered.
bool endSequenceDone(const GameController& gc) {
    engine::Button* restart = gc.scene.restartButton.get();
    return restart && restart->object().activeInHierarchy();
}

}  // namespace

// The seed is read from settings_, not from the moved-from parameter; this works because settings_
// is declared before world_. The sink is added before prepareStore() so that it also hears what
// the store logs while opening.
SimulationSession::SimulationSession(SimulationSettings settings, engine::Log::Sink logSink)
    : settings_(std::move(settings)),
      world_(std::make_unique<engine::World>(worldSettingsFor(settings_.seed))),
      stats_(std::make_unique<SimulationStats>()) {
    if (logSink) world_->log().addSink(std::move(logSink));
    prepareStore();
    registerScenes(*world_);
}

SimulationSession::~SimulationSession() = default;

void SimulationSession::prepareStore() {
    engine::World& world = *world_;
    if (settings_.dataDir)
        world.usePreferences(std::make_unique<engine::PreferenceStore>(
            world.log(), *settings_.dataDir / "prefs.sqlite"));
    else
        world.usePreferences(std::make_unique<engine::PreferenceStore>(world.log()));
    // A store without saved data gets what the title menu gives a fresh install.
    engine::PreferenceStore& prefs = world.prefs();
    prepareSavedData(prefs, world.log(), sceneIndex::game);
    // Presets come after the first-run values so that they override them.
    for (const auto& [key, value] : settings_.presets) prefs.set(key, value);
}

void SimulationSession::startGame() {
    engine::World& world = *world_;
    // The mode holder normally comes from the title scene and survives into the game.
    engine::Object& holderObject =
        world.create("Title Menu Data", [](engine::Object& o) { o.add<titleMenuDataSender>(); });
    // The mode has to be in place before the scene loads, as the holder stands in for the one the
    // title scene would have left behind.
    if (auto* holder = holderObject.get<titleMenuDataSender>())
        holder->currentGameMode = settings_.mode;
    world.loadSceneNow(sceneIndex::game);
    if (GameController* gc = world.findComponent<GameController>()) {
        // Listening starts before the first frame, so events raised by the start hooks are counted
        // too.
        gc->events.listen([stats = stats_.get()](const GameEvent& event) { stats->hear(event); });
        if (eventListener_) gc->events.listen(eventListener_);
    }
    // A frame of no time runs every first-enable hook: the game has started.
    world.frame(0);
    applyStartLevel();
}

// Runs after the zero-time frame, on a game that has already started. A start level of 1 or less
// leaves that game as it is.
void SimulationSession::applyStartLevel() {
    GameController* gc = world_->findComponent<GameController>();
    if (!gc || settings_.startLevel <= 1) return;
    gc->startAtLevel(settings_.startLevel);
}

// Each pass checks the stop conditions on the state left by the previous frame, then feeds input
// and steps once. A negative endedAt means the game is still going.
SimulationStop SimulationSession::play() {
    engine::World& world = *world_;
    double endedAt = -1;
    double lastNow = world.now();
    long stillFrames = 0;
    while (GameController* gc = game_.get()) {
        remember(*gc);
        double now = world.now();
        if (gc->progress.gameEnded && endedAt < 0) endedAt = now;
        // Once the game has ended, only this test and the stall test can stop the loop from
        // inside: a game lost at 100 s runs on to 108 s at the latest, even if the time limit
        // falls in between.
        if (endedAt >= 0 && (endSequenceDone(*gc) || now - endedAt >= endSequenceSeconds))
            return SimulationStop::gameOver;
        if (endedAt < 0 && now >= settings_.seconds) return SimulationStop::timeLimit;
        // Paused for good (time scale 0): game time, and with it every limit, stands still.
        stillFrames = now > lastNow ? 0 : stillFrames + 1;
        lastNow = now;
        // One frame in which game time moves sets the count back to 0. The feeder and the bot run
        // on during a pause, so they have up to 3000 frames, 60 s at 0.02 s each, to lift it.
        if (stillFrames > stallFrames) return SimulationStop::paused;
        if (feeder_) feeder_(world);
        if (settings_.bot) bot_.update(world);
        world.frame(frameSeconds);
        stats_->observe(world);
    }
    // The controller is gone, or there was none to begin with.
    return SimulationStop::left;
}

// Called at the top of each pass, so if the scene goes away during a frame, the summary shows the
// game as it stood before that frame.
void SimulationSession::remember(const GameController& gc) {
    last_ = {gc.progress.level, gc.progress.score, gc.progress.lives, gc.progress.gameEnded};
}

SimulationResult SimulationSession::run() {
    auto wallStart = std::chrono::steady_clock::now();
    startGame();
    game_ = world_->findComponent<GameController>();
    // Read after startGame(), so gold set through the presets counts as the starting amount and
    // not as earned.
    int goldAtStart = savedData::readInt(world_->prefs(), keys::gold);
    // Takes in the enemies and lives present at the start, before the first timed frame can change
    // them.
    stats_->observe(*world_);
    SimulationStop stopped = play();
    // Closes effects still running when the run stops; if the game's end has already closed them,
    // this changes nothing.
    stats_->finish(world_->now());

    SimulationResult result = summarise(goldAtStart);
    result.stopped = stopped;
    // Without a data folder there is nothing to write, and `saved` keeps its default of true.
    if (settings_.dataDir) result.saved = world_->prefs().save();
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return result;
}

SimulationResult SimulationSession::summarise(int goldAtStart) const {
    const SimulationStats& stats = *stats_;
    SimulationResult result;
    result.seed = settings_.seed;
    result.mode = settings_.mode;
    if (const GameController* gc = game_.get()) {
        result.level = gc->progress.level;
        result.score = gc->progress.score;
        result.lives = gc->progress.lives;
        result.gameEnded = gc->progress.gameEnded;
    } else {
        result.level = last_.level;
        result.score = last_.score;
        result.lives = last_.lives;
        result.gameEnded = last_.gameEnded;
    }
    engine::PreferenceStore& prefs = world_->prefs();
    result.goldSaved = savedData::readInt(prefs, keys::gold);
    // Negated in 64 bits, since the lowest int has no positive counterpart in an int. Starting
    // with 120 and ending with 50 gives -70, so spending shows as negative earnings.
    result.goldEarned = saturatingAdd(result.goldSaved, -std::int64_t{goldAtStart});
    result.highScore = savedData::readInt(prefs, keys::highScore);
    result.highLevel = savedData::readInt(prefs, keys::highLevel);
    result.blocksColoured = stats.blocksColoured();
    result.enemiesSpawned = stats.enemiesSpawned();
    result.enemiesKilled = stats.enemiesKilled();
    result.deaths = stats.deaths();
    result.powerUpSeconds = stats.powerUpSeconds();
    result.pickupsCollected = stats.pickupsCollected();
    result.nukes = stats.nukes();
    result.robotKills = stats.robotKills();
    result.simulatedSeconds = world_->now();
    return result;
}

// A new field needs its place in both the format and the argument list, in the same order, and
// room in the buffer: snprintf cuts the line after 767 characters. The strings are fixed words, so
// they need no escaping.
std::string SimulationResult::toJson() const {
    char buffer[768];
    std::snprintf(
        buffer, sizeof buffer,
        "{\"seed\":%llu,\"mode\":\"%s\",\"level\":%d,\"score\":%d,\"lives\":%d,"
        "\"gold_earned\":%d,\"gold_saved\":%d,\"high_score\":%d,\"high_level\":%d,"
        "\"blocks_coloured\":%d,\"enemies_spawned\":%d,\"enemies_killed\":%d,\"deaths\":%d,"
        "\"powerup_seconds\":%.2f,\"pickups_collected\":%d,\"nukes\":%d,\"robot_kills\":%d,"
        "\"game_ended\":%s,\"stopped\":\"%s\",\"simulated_seconds\":%.2f,\"wall_seconds\":%.3f}",
        static_cast<unsigned long long>(seed), mode == GameMode::levelMode ? "level" : "default",
        level, score, lives, goldEarned, goldSaved, highScore, highLevel, blocksColoured,
        enemiesSpawned, enemiesKilled, deaths, powerUpSeconds, pickupsCollected, nukes, robotKills,
        gameEnded ? "true" : "false", stopName(stopped), simulatedSeconds, wallSeconds);
    return buffer;
}

}  // namespace vantor
