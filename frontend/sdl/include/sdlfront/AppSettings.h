#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Antialiasing.h"

namespace engine {
class MadeDataCache;
}

namespace sdlfront {

inline constexpr int kAutoFrameRate = -1;

// How the window opens.
struct AppSettings {
    std::string title = "Game";
    int width = 540;  // portrait by default
    int height = 960;
    bool fullscreen = false;
    // No visible window (tests, screenshots, benchmarks).
    bool hidden = false;
    // Frame pacing in run(): with vsync, the swap waits for the display when the driver honours
    // it (measured over the first frames: software renderers and off-screen drivers often do
    // not); otherwise frames are held to the display's refresh rate, or 60 when it is unknown.
    bool vsync = true;
    // Frames per second for run(): kAutoFrameRate paces as above, 0 runs uncapped (benchmarks),
    // N > 0 holds frames to N per second without vsync.
    int frameRate = kAutoFrameRate;
    bool audio = true;
    Antialiasing antialiasing = Antialiasing::Fxaa;
    // An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (what a phone offers).
    bool openGlEs = false;
    // TrueType font for UI text; empty: a system DejaVu Sans when there is one.
    std::string fontPath;
    // Refuse to run when SDL could only find its off-screen driver without being asked for it
    // (no X server or Wayland): an interactive game with no visible window is of no use.
    bool needsDisplay = true;
    // Where the linked shader programs are kept between starts (none: compiled at each start).
    std::shared_ptr<const engine::MadeDataCache> keptPrograms;
    // The clock, in seconds, that times each frame's work for the frame-time figures (FrameStats
    // and the F3 overlay): read as the frame begins and as it ends. Empty: the system's
    // high-resolution counter. Tests step it, so that what the overlay shows, and so the box it
    // draws, does not follow the machine's speed.
    std::function<double()> frameClock;
};

}  // namespace sdlfront
