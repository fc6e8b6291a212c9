#pragma once

#include <string>

namespace sdlfront {

// How the 3-D view's edges are smoothed. The software renderer draws FXAA in a fraction of the
// time that 4x multisampling takes.
enum class Antialiasing { None, Fxaa, Multisample };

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
    Antialiasing antialiasing = Antialiasing::Fxaa;
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (what a phone offers).
    bool openGlEs = false;
    // TrueType font for UI text; empty: a system DejaVu Sans when there is one.
    std::string fontPath;
    // Refuse to run when SDL could only find its off-screen driver without being asked for it
    // (no X server or Wayland): an interactive game with no visible window is of no use.
    bool needsDisplay = true;
};

}  // namespace sdlfront
