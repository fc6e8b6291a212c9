/*
 * Gathers a run's totals in two ways: observe() compares the controller's state with what it saw
 * at the previous call, and hear() adds up events as they arrive. Because the first works on
 * differences, observe() has to follow every frame, or short-lived changes go uncounted. finish()
 * closes the effect timing once, at the game's end or the run's, whichever comes first.
 */
#include "SimulationStats.h"

#include <algorithm>

#include "engine/Object.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameEventFeed.h"

namespace vantor {

void SimulationStats::observe(engine::World& world) {
    if (!gc_) gc_ = world.findComponent<GameController>();
    GameController* gc = gc_.get();
    if (!gc) return;
    countEnemies(*gc);
    countLives(*gc);
    countTouches(*gc);
}

// The controller lists every enemy in play from its spawn until it is killed.
void SimulationStats::countEnemies(const GameController& gc) {
    now_.clear();
    for (const engine::Ref<engine::Object>& enemy : gc.roster.enemies)
        if (enemy) now_.push_back(enemy->id());
    // Both lists must be sorted for the binary searches; alive_ is the sorted now_ of the previous
    // call.
    std::sort(now_.begin(), now_.end());
    auto seenBefore = [this](std::uint64_t id) {
        return std::binary_search(alive_.begin(), alive_.end(), id);
    };
    auto stillHere = [this](std::uint64_t id) {
        return std::binary_search(now_.begin(), now_.end(), id);
    };
    // With 3 and 5 alive before and 5 and 8 now, 8 counts as spawned and 3 as killed.
    for (std::uint64_t id : now_)
        if (!seenBefore(id)) ++spawned_;
    // The end of the game clears the field: those enemies were not killed.
    if (!gc.progress.gameEnded)
        for (std::uint64_t id : alive_)
            if (!stillHere(id)) ++killed_;
    alive_.swap(now_);
}

namespace {

// Gives an empty string when there is no "kind" field holding text; such effects share one entry
// in effectStarts_.
std::string kindOf(const GameEvent& event) {
    for (const auto& [name, value] : event.fields)
        if (name == "kind")
            if (auto* text = std::get_if<std::string>(&value)) return *text;
    return "";
}

}  // namespace

void SimulationStats::hear(const GameEvent& event) {
    if (event.type == "pickup_collected") ++pickups_;
    if (event.type == "nuke_blast") ++nukes_;
    if (event.type == "robot_kill") ++robotKills_;
    // Pickups, nukes and robot kills still count after the end; effect times do not.
    if (ended_) return;
    if (event.type == "effect_started") {
        // A repeated start keeps the first time: started at 10, again at 12 and ended at 15 gives
        // 5 s.
        effectStarts_.try_emplace(kindOf(event), event.time);
    } else if (event.type == "effect_ended") {
        auto running = effectStarts_.find(kindOf(event));
        if (running == effectStarts_.end()) return;
        powerUpSeconds_ += event.time - running->second;
        effectStarts_.erase(running);
    } else if (event.type == "game_ended") {
        // The effects are no longer checked once the game is over: they stop with it.
        finish(event.time);
    }
}

void SimulationStats::finish(double now) {
    if (ended_) return;
    ended_ = true;
    // Effects started at 10 and 14 and closed at 20 add 10 + 6 = 16 s.
    for (const auto& [kind, start] : effectStarts_) powerUpSeconds_ += now - start;
    effectStarts_.clear();
}

// Only losses count: going from 3 to 1 adds 2 deaths, while an extra life just moves the baseline.
// A negative lastLives_ skips the comparison.
void SimulationStats::countLives(const GameController& gc) {
    if (lastLives_ >= 0 && gc.progress.lives < lastLives_)
        deaths_ += lastLives_ - gc.progress.lives;
    lastLives_ = gc.progress.lives;
}

void SimulationStats::countTouches(const GameController& gc) {
    // The count starts again from 0 on each new level.
    bool newLevel = gc.progress.level != lastLevel_ || gc.progress.numTouched < lastTouched_;
    // On the same level, 7 to 9 touched adds 2; on a new level showing 2, the whole 2 is added.
    coloured_ += newLevel ? gc.progress.numTouched : gc.progress.numTouched - lastTouched_;
    lastTouched_ = gc.progress.numTouched;
    lastLevel_ = gc.progress.level;
}

}  // namespace vantor
