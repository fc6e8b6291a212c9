// vantor-sim: plays the game scene headless, as fast as the CPU allows, with scripted input
// or the bot, and prints the outcome as one line of JSON.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "SimOptions.h"
#include "engine/BrokenPipes.h"
#include "engine/DataFolderLock.h"
#include "engine/UiEvents.h"
#include "headless/InputScript.h"
#include "headless/ScriptPlayer.h"

namespace {

constexpr int kBadInput = 2;
constexpr int kStoppedPaused = 3;
constexpr int kFolderUnusable = 2;  // in use by another program, or read-only

int badInput(const std::string& message) {
    std::fprintf(stderr, "vantor-sim: %s\n%s", message.c_str(), vantor::sim::usage());
    return kBadInput;
}

std::optional<headless::InputScript> loadScript(const std::filesystem::path& file) {
    headless::InputScript script = headless::InputScript::load(file);
    if (script.ok()) return script;
    const headless::ScriptError& error = *script.error();
    if (error.line == 0)
        std::fprintf(stderr, "vantor-sim: %s: %s\n", file.string().c_str(), error.expected.c_str());
    else
        std::fprintf(stderr, "vantor-sim: %s:%d: expected %s\n", file.string().c_str(), error.line,
                     error.expected.c_str());
    return std::nullopt;
}

void logToStderr(const engine::LogLine& line) {
    std::fprintf(stderr, "%s: %s\n", engine::toString(line.level), line.text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    engine::ignoreBrokenPipes();
    std::vector<std::string> args(argv + 1, argv + argc);
    vantor::sim::ParseResult parsed = vantor::sim::parseOptions(args);
    if (!parsed.options) return badInput(parsed.error);
    vantor::sim::SimOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(vantor::sim::usage(), stdout);
        return 0;
    }

    std::optional<headless::InputScript> script;
    if (options.script) {
        script = loadScript(*options.script);
        if (!script) return kBadInput;
    }
    if (options.settings.dataDir) {
        std::string problem = vantor::apps::prepareDataFolder(*options.settings.dataDir);
        if (!problem.empty()) {
            std::fprintf(stderr, "vantor-sim: %s\n", problem.c_str());
            return kBadInput;
        }
    }
    // One process at a time per data folder, or the last one to save wins.
    std::optional<engine::DataFolderLock> folderLock;
    if (options.settings.dataDir) {
        folderLock.emplace(*options.settings.dataDir);
        if (!folderLock->held())
            std::fprintf(stderr, "vantor-sim: %s\n", folderLock->problem().c_str());
        if (folderLock->inUse() || folderLock->readOnly()) return kFolderUnusable;
    }

    std::ofstream events;
    if (options.events) {
        events.open(*options.events, std::ios::binary | std::ios::trunc);
        if (!events) {
            std::fprintf(stderr, "vantor-sim: cannot write the event trace to '%s'\n",
                         options.events->string().c_str());
            return kBadInput;
        }
    }

    // The store logs why a save failed; that reason ends the program's last line even
    // without --log. What it says about the player's data as it opens, checks and repairs it
    // (a damaged file set aside, a value repaired) always reaches stderr.
    std::string lastError;
    bool openingData = true;
    vantor::SimulationSession session(
        options.settings, [&options, &lastError, &openingData](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) lastError = line.text;
            if (options.log || (openingData && line.level >= engine::LogLevel::Warning))
                logToStderr(line);
        });
    openingData = false;
    headless::ScriptPlayer player;
    engine::UiEvents ui;
    if (script) {
        player = headless::ScriptPlayer(*script);
        session.setInputFeeder([&player, &ui](engine::World& world) { player.apply(world, ui); });
    }
    if (options.events)
        session.setEventListener(
            [&events](const vantor::GameEvent& event) { events << event.toJson() << '\n'; });
    vantor::SimulationResult result = session.run();
    std::printf("%s\n", result.toJson().c_str());
    events.flush();
    if (options.events && !events) {
        std::fprintf(stderr, "vantor-sim: the event trace '%s' could not be written in full\n",
                     options.events->string().c_str());
        return 1;
    }
    if (!result.saved) {
        std::fprintf(stderr, "vantor-sim: the saved data could not be written to '%s': %s\n",
                     options.settings.dataDir->string().c_str(), lastError.c_str());
        return 1;
    }
    if (result.stopped == vantor::SimulationStop::paused) {
        std::fprintf(stderr, "vantor-sim: the game stood paused and nothing lifted the pause\n");
        return kStoppedPaused;
    }
    return 0;
}
