#pragma once
// The settings of the vantor program, from its command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/shell/ShellSettings.h"

namespace vantor::app {

struct Options {
    std::string dataDir;  // empty: the user's preference folder
    std::string privacyUrl = kDefaultPrivacyPolicyUrl;
    // The online service's address; empty: the in-process service on a file in the data folder.
    std::string backendUrl;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    int scene = 0;
    std::string screenshot;  // with `frames`: render, write the last frame, exit
    int frames = 0;          // alone: show that many frames in the window, then exit
    int fps = -1;            // -1: vsync where it paces, else the display's rate; 0: uncapped
    std::optional<std::uint64_t> seed;
    bool help = false;
    // The house video: the game's identifier at the service, and "plays", "fails" or
    // "unready" (every placement unready), so the game's notices can be seen.
    std::string videoGameId = "vantor-house";
    std::string videoMode = "plays";
};

// Parses the arguments after the program name. Returns an error text, or "" on success.
std::string parseCommandLine(const std::vector<std::string>& args, Options& options);
std::string usage();

}  // namespace vantor::app
