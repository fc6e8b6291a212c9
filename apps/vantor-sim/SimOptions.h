#pragma once
// The command line of vantor-sim: which game to play, with what saved data, input and limits.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "simulation/SimulationSession.h"

namespace vantor::sim {

struct SimOptions {
    SimulationSettings settings;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> events;  // where the event trace goes, one JSON a line
    bool log = false;
    bool help = false;
};

struct ParseResult {
    std::optional<SimOptions> options;
    std::string error;  // what was wrong, when options is empty
};

ParseResult parseOptions(const std::vector<std::string>& args);
// The longest game a run may ask for, in game seconds: a day, under a minute of CPU time.
inline constexpr double maxSeconds = 86400;

const char* usage();

}  // namespace vantor::sim
