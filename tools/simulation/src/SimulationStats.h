#pragma once
// Counts what happens in a game from the outside, frame by frame: enemies that appear and
// vanish, lives lost, touches that counted towards a level's target; and, from the game's event
// feed, the pickups collected, the nukes that blew and the robot's kills.

#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "engine/World.h"
#include "game/gameplay/GameEventFeed.h"

namespace vantor {

class GameController;

class SimulationStats {
public:
    // Call after every frame.
    void observe(engine::World& world);
    // Call with every event of the game's feed.
    void hear(const GameEvent& event);

    int enemiesSpawned() const { return spawned_; }
    int enemiesKilled() const { return killed_; }
    int deaths() const { return deaths_; }
    int blocksColoured() const { return coloured_; }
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
    int pickups_ = 0;
    int nukes_ = 0;
    int robotKills_ = 0;
};

}  // namespace vantor
