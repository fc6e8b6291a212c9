#pragma once
// The command line of vantor-sim: which game to play, with what saved data, input and limits.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/scenes/SimulationSession.h"

namespace vantor::sim {

struct SimOptions {
    SimulationSettings settings;
    std::optional<std::filesystem::path> script;
    bool log = false;
    bool help = false;
};

struct ParseResult {
    std::optional<SimOptions> options;
    std::string error;  // what was wrong, when options is empty
};

ParseResult parseOptions(const std::vector<std::string>& args);
// A --set value: an int if it parses as one, else a float, else the text itself.
engine::PreferenceStore::Value presetValue(const std::string& text);

const char* usage();

}  // namespace vantor::sim
