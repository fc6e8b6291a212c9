#pragma once

#include <string>

namespace sdlfront {

// How the window opens.
struct AppSettings {
    std::string title = "Game";
    int width = 540;  // portrait by default
    int height = 960;
    bool fullscreen = false;
    // No visible window (tests, screenshots, benchmarks).
    bool hidden = false;
    bool vsync = true;
    bool audio = true;
    int multisamples = 4;
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (what a phone offers).
    bool openGlEs = false;
    // TrueType font for UI text; empty: a system DejaVu Sans when there is one.
    std::string fontPath;
    // Refuse to run when SDL could only find its off-screen driver without being asked for it
    // (no X server or Wayland): an interactive game with no visible window is of no use.
    bool needsDisplay = true;
};

}  // namespace sdlfront
