#pragma once
// One game played headless from start to end: a world with its preference store, the mode
// holder, the game scene, optional scripted input and an optional bot, stepped as fast as the
// CPU allows. The sim program and the benchmarks run games through it; tests can too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "game/gameplay/AutoPlayer.h"
#include "game/gameplay/GameEventFeed.h"
#include "game/shell/GameMode.h"

namespace vantor {

class GameController;
class SimulationStats;

struct SimulationSettings {
    std::uint64_t seed = 1;
    GameMode mode = GameMode::defaultMode;
    int startLevel = 1;
    double seconds = 300;  // game-time limit
    bool bot = false;
    // Where the preference store lives (<dataDir>/prefs.sqlite); none: in memory only.
    std::optional<std::filesystem::path> dataDir;
    // Saved values written before the game starts, after the first-run set-up.
    std::vector<std::pair<std::string, engine::PreferenceStore::Value>> presets;
};

// Why a run stopped.
enum class SimulationStop {
    gameOver,   // the last life was lost (and the end sequence ran)
    timeLimit,  // the game-time limit was reached
    paused,     // the game stood paused and nothing lifted the pause
    left,       // the game scene was left (the pause menu's Menu button)
};

struct SimulationResult {
    std::uint64_t seed = 0;
    GameMode mode = GameMode::defaultMode;
    int level = 0;
    int score = 0;
    int lives = 0;
    int goldEarned = 0;  // saved gold at the end minus saved gold at the start
    int goldSaved = 0;
    int highScore = 0;
    int highLevel = 0;
    int blocksColoured = 0;  // touches that counted towards a level's target
    int enemiesSpawned = 0;
    int enemiesKilled = 0;  // enemies removed during play (not those cleared at the game's end)
    int deaths = 0;
    // Seconds the pickups' effects ran, each effect counted on its own.
    double powerUpSeconds = 0;
    int pickupsCollected = 0;
    int nukes = 0;       // nukes that blew up
    int robotKills = 0;  // enemies the robot ally took with it
    bool gameEnded = false;
    SimulationStop stopped = SimulationStop::timeLimit;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    // False when the store has a file and writing it at the end failed (the log says why).
    bool saved = true;

    // One line of JSON with every field.
    std::string toJson() const;
};

class SimulationSession {
public:
    // `logSink`, when given, hears every log line from the start (the store's own included).
    explicit SimulationSession(SimulationSettings settings, engine::Log::Sink logSink = {});
    ~SimulationSession();

    engine::World& world() { return *world_; }
    // Runs before every frame, before the bot: scripted input goes in here.
    void setInputFeeder(std::function<void(engine::World&)> feeder) { feeder_ = std::move(feeder); }
    // Hears every game event of the run, from the first frame on.
    void setEventListener(GameEventFeed::Listener listener) {
        eventListener_ = std::move(listener);
    }
    // Plays until the game has ended (and its end sequence has paid out) or the time is up.
    SimulationResult run();

    // Seconds of game time per frame: one physics step each.
    static constexpr double frameSeconds = 0.02;
    // After the last life, the end sequence runs at most this long before the run stops.
    static constexpr double endSequenceSeconds = 8;
    // Frames in a row without game time passing (a pause nobody lifts) before the run stops.
    static constexpr long stallFrames = 3000;

private:
    void prepareStore();
    void startGame();
    void applyStartLevel();
    SimulationStop play();
    SimulationResult summarise(int goldAtStart) const;
    void remember(const GameController& gc);

    SimulationSettings settings_;
    std::unique_ptr<engine::World> world_;
    std::function<void(engine::World&)> feeder_;
    GameEventFeed::Listener eventListener_;
    AutoPlayer bot_;
    std::unique_ptr<SimulationStats> stats_;
    engine::Ref<GameController> game_;
    // The game as last seen, for the summary once the scene is gone.
    struct Snapshot {
        int level = 0, score = 0, lives = 0;
        bool gameEnded = false;
    } last_;
};

}  // namespace vantor
