// How fast the headless game runs: simulated game seconds per wall-clock second, with the bot
// playing from level 1 and from level 20 (a crowded, fast-spawning field), on one core. The
// saved data has the drop rates of fully bought upgrades and a bought robot, so items, nukes
// and the robot are in play as well.
// The counter "sim_x_realtime" is that ratio; the goal at level 20 is 2000 or more.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "simulation/SimulationSession.h"

namespace {

vantor::SimulationSettings settingsFor(int level, std::uint64_t seed) {
    vantor::SimulationSettings settings;
    settings.seed = seed;
    settings.bot = true;
    settings.startLevel = level;
    settings.seconds = 120;
    // Ten lives keep the bot on a full field for the whole stretch; no tutorial prompts.
    settings.presets = {{"lives", 10},         {"TutorialStep", 1},         {"botLv", 5},
                        {"botSpawnRate", 10},  {"multiplierSpawnRate", 15}, {"rapidSpawnRate", 10},
                        {"nukeSpawnRate", 10}, {"freezeSpawnRate", 10},     {"goldSpawnRate", 15},
                        {"invSpawnRate", 15}};
    return settings;
}

void simSpeed(benchmark::State& state, int level) {
    // The procedural assets are made once per process; make them before timing.
    vantor::SimulationSession(settingsFor(level, 0)).run();
    double simulated = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        vantor::SimulationSession session(settingsFor(level, seed++));
        vantor::SimulationResult result = session.run();
        simulated += result.simulatedSeconds;
        benchmark::DoNotOptimize(result.score);
    }
    state.counters["sim_x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["sim_seconds"] = simulated / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(simSpeed, level1, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(simSpeed, level20, 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
