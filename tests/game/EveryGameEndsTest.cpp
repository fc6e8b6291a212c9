// Every game comes to an end: the bot loses its lives sooner or later, whatever held the enemies
// on the way (lost lives, prompts, freezes). Games once stuck for good with an enemy that was
// caught in mid-hop by a hold and settled between the blocks, where no bullet reaches it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "simulation/SimulationSession.h"

namespace vantor {
namespace {

// Ten lives make games of up to about 430 game seconds: far below this limit.
constexpr double kLimitSeconds = 3000;

struct StuckCase {
    const char* name;
    GameMode mode;
    bool prompts;  // the four prompts of a first game run
    int lives;
    std::vector<std::uint64_t> seeds;
};

void PrintTo(const StuckCase& c, std::ostream* os) {
    *os << c.name;
}

class SeedsOnceStuck : public ::testing::TestWithParam<StuckCase> {};

TEST_P(SeedsOnceStuck, EndTheirGame) {
    const StuckCase& c = GetParam();
    for (std::uint64_t seed : c.seeds) {
        SimulationSettings settings;
        settings.seed = seed;
        settings.mode = c.mode;
        settings.bot = true;
        settings.seconds = kLimitSeconds;
        settings.presets = {{"lives", c.lives}};
        if (!c.prompts) settings.presets.push_back({"TutorialStep", 1});
        SimulationSession session(settings);
        const SimulationResult result = session.run();
        EXPECT_TRUE(result.gameEnded) << "seed " << seed << ": " << result.toJson();
        EXPECT_EQ(result.stopped, SimulationStop::gameOver) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bot, SeedsOnceStuck,
    ::testing::Values(
        StuckCase{"EndlessThreeLives", GameMode::defaultMode, true, 3, {34}},
        StuckCase{"EndlessTenLives", GameMode::defaultMode, true, 10, {1, 34, 129, 154}},
        StuckCase{"LevelsTenLives",
                  GameMode::levelMode,
                  true,
                  10,
                  {1, 30, 53, 104, 116, 127, 147, 150, 158, 189, 193}},
        StuckCase{"LevelsTenLivesNoPrompts", GameMode::levelMode, false, 10, {83, 105, 144, 170}}),
    [](const auto& c) { return std::string(c.param.name); });

// The printed line of one vantor-sim run.
std::string simLine(const std::string& args) {
    const std::string command =
        std::string(VANTOR_BUILD_DIR) + "/apps/vantor-sim " + args + " 2>/dev/null </dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> chunk{};
        while (std::fgets(chunk.data(), int(chunk.size()), pipe)) out += chunk.data();
        pclose(pipe);
    }
    return out;
}

// 200 bot games with ten lives, in each mode, with the prompts and without: each runs as its own
// vantor-sim process, a few at a time, so the check stays short on any machine.
TEST(EveryGameEnds, TwoHundredBotGamesWithTenLivesInEachModeWithAndWithoutThePrompts) {
    struct Run {
        std::string args;
        std::string line;
    };
    std::vector<Run> runs;
    for (const char* mode : {"default", "level"})
        for (const char* prompts : {"", " --set TutorialStep=1"})
            for (int seed = 1; seed <= 200; ++seed)
                runs.push_back({std::string("--bot --mode ") + mode + " --seed " +
                                    std::to_string(seed) + " --seconds 3000 --set lives=10" +
                                    prompts,
                                {}});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < runs.size(); i = next++) runs[i].line = simLine(runs[i].args);
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < workers; ++i) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();

    std::vector<std::string> stuck;
    for (const Run& run : runs)
        if (run.line.find("\"game_ended\":true") == std::string::npos) stuck.push_back(run.args);
    EXPECT_TRUE(stuck.empty()) << stuck.size() << " games did not end, first: " << stuck.front();
}

}  // namespace
}  // namespace vantor
