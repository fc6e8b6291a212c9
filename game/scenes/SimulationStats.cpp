/*
 * Keeps running totals by comparing each observation with the one before, so what comes and goes
 * between two calls is missed. Without a controller nothing is counted and the remembered state
 * stays.
 */
#include "game/scenes/SimulationStats.h"

#include "engine/Object.h"
#include "game/gameplay/GameController.h"

namespace vantor {

void SimulationStats::observe(engine::World& world) {
    GameController* gc = world.findComponent<GameController>();
    if (!gc) return;
    countEnemies(world, gc->gameEnded);
    countLives(*gc);
    countTouches(*gc);
}

void SimulationStats::countEnemies(engine::World& world, bool gameEnded) {
    std::set<std::uint64_t> now;
    for (engine::Object* enemy : world.findAllWithTag("Enemy")) now.insert(enemy->id());
    for (std::uint64_t id : now)
        if (!alive_.count(id)) ++spawned_;
    // The end of the game clears the field: those enemies were not killed.
    if (!gameEnded)
        for (std::uint64_t id : alive_)
            if (!now.count(id)) ++killed_;
    alive_ = std::move(now);
}

void SimulationStats::countLives(const GameController& gc) {
    // A negative lastLives_ means no earlier reading. Going from 3 lives to 1 adds 2 deaths, while
    // gaining a life adds none.
    if (lastLives_ >= 0 && gc.lives < lastLives_) deaths_ += lastLives_ - gc.lives;
    lastLives_ = gc.lives;
}

void SimulationStats::countTouches(const GameController& gc) {
    // The count starts again from 0 on each new level.
    bool newLevel = gc.level != lastLevel_ || gc.numTouched < lastTouched_;
    // Going from 7 touched to 9 adds 2; a new level already showing 1 adds that 1.
    coloured_ += newLevel ? gc.numTouched : gc.numTouched - lastTouched_;
    lastTouched_ = gc.numTouched;
    lastLevel_ = gc.level;
}

}  // namespace vantor
