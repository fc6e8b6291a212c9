#pragma once
// Counts what happens in a game from the outside, frame by frame: enemies that appear and
// vanish, lives lost, touches that counted towards a level's target.

#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "engine/World.h"

namespace vantor {

class GameController;

class SimulationStats {
public:
    // Call after every frame.
    void observe(engine::World& world);

    int enemiesSpawned() const { return spawned_; }
    int enemiesKilled() const { return killed_; }
    int deaths() const { return deaths_; }
    int blocksColoured() const { return coloured_; }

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
};

}  // namespace vantor
