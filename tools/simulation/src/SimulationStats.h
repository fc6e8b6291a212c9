#pragma once
// Counts what happens in a game from the outside, frame by frame: enemies that appear and
// vanish, lives lost, touches that counted towards a level's target; and, from the game's event
// feed, how long the pickups' effects ran, the pickups collected, the nukes that blew and the
// robot's kills.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/World.h"
#include "game/gameplay/GameEventFeed.h"

namespace vantor {

class GameController;
struct GameEvent;

class SimulationStats {
public:
    // Call after every frame.
    void observe(engine::World& world);
    // Call with every game event.
    void hear(const GameEvent& event);
    // Effects still running when the game ended (or the run stopped at `now`) count up to then.
    void finish(double now);

    int enemiesSpawned() const { return spawned_; }
    int enemiesKilled() const { return killed_; }
    int deaths() const { return deaths_; }
    int blocksColoured() const { return coloured_; }
    // Seconds of effect time, each effect counted on its own: two effects side by side for a
    // second add two.
    double powerUpSeconds() const { return powerUpSeconds_; }
    int pickupsCollected() const { return pickups_; }
    int nukes() const { return nukes_; }
    int robotKills() const { return robotKills_; }

private:
    void countEnemies(const GameController& gc);
    void countLives(const GameController& gc);
    void countTouches(const GameController& gc);

    engine::Ref<GameController> gc_;
    std::vector<std::uint64_t> alive_;  // ids of the enemies seen last frame, sorted
    std::vector<std::uint64_t> now_;
    int spawned_ = 0;
    int killed_ = 0;
    int deaths_ = 0;
    int coloured_ = 0;
    int lastLives_ = -1;
    int lastTouched_ = 0;
    int lastLevel_ = 0;
    // Start time of each effect that runs, by kind; a restart keeps the first start.
    std::map<std::string, double> effectStarts_;
    double powerUpSeconds_ = 0;
    bool ended_ = false;
    int pickups_ = 0;
    int nukes_ = 0;
    int robotKills_ = 0;
};

}  // namespace vantor
