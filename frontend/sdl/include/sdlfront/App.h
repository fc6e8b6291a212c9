#pragma once
// The SDL2 front end of a World: a window with an OpenGL 3.3 core context, the renderer (3-D
// view, particles, UI), stb_truetype text, SDL_mixer sound and touch / mouse / keyboard input.
//
//   engine::World world;  ... register scenes, loadSceneNow ...
//   sdlfront::App app(world);
//   if (!app.open(settings)) { report app.error(); }
//   app.run();
//
// One frame: SDL events -> engine::Input (UI presses are taken first) -> World::frame ->
// audio commands -> draw -> present. A frame draws again only the pixels whose draws changed
// since the last one, and one where nothing changed is not presented again (unless the window
// was exposed). F3 toggles a frame-time overlay.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "sdlfront/AppSettings.h"
#include "sdlfront/FrameImage.h"

namespace engine {
class World;
class AudioSource;
}  // namespace engine

namespace sdlfront {

// A sound being mixed now.
struct PlayingSound {
    const engine::AudioSource* source = nullptr;  // null once its source is gone
    std::string clip;                             // the clip's name
    float volume = 0;                             // as mixed: 0 while muted
    bool looping = false;
};

struct FrameStats {
    double lastFrameMs = 0;     // events + world frame + drawing + present
    double averageFrameMs = 0;  // over the last (up to) 60 frames
    long frames = 0;
    double recentMs[60] = {};
    // Of the last frame: the pixels drawn again (0 when nothing on screen changed), and
    // whether it was shown in the window.
    long redrawnPixels = 0;
    bool presented = false;
};

class App {
public:
    explicit App(engine::World& world);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the window, the GL context and the font. False, with error() telling why, when no
    // window could be made. Sound is opened after the first frame is shown; audio that fails
    // to open only means silence.
    bool open(const AppSettings& settings);
    // The first part of open(), which it does itself when not done: the video system started
    // (the display connected). A caller may then do other work beside the window's making,
    // which holds the CPU while the display waits. False, with error(), when it cannot start.
    bool startVideo();
    bool isOpen() const;
    const std::string& error() const { return error_; }
    // True once sound is open (from the end of the first frame on).
    bool audioActive() const;
    // Sounds being mixed now (0 when silent).
    int playingSounds() const;
    std::vector<PlayingSound> sounds() const;

    // One frame of `seconds` of real time. False once the app should quit.
    bool step(double seconds);
    // Frames in real time until the window closes or the quit check says so, paced as
    // AppSettings::vsync and frameRate say.
    void run();
    // Changes the pacing of run() (AppSettings::frameRate): kAutoFrameRate, 0 uncapped, or N.
    void setFrameRate(int framesPerSecond);
    // What run() paces to now: 0 uncapped, else frames per second; vsync is true while the
    // display's swap does the waiting.
    double pacedFrameRate() const;
    bool pacedByVsync() const;
    // `count` frames of `secondsPerFrame` each (screenshots, tests, benchmarks).
    void renderFrames(int count, double secondsPerFrame = 1.0 / 60.0);
    // Called every frame; true ends run() (the platform's quit request, say).
    void setQuitCheck(std::function<bool()> check) { quitCheck_ = std::move(check); }
    // Runs when the window is minimised, hidden or loses focus, or the system sends the app to
    // the background: the moment a phone app must assume it may be killed, and a running game
    // should pause.
    void setOnBackground(std::function<void()> handler) { onBackground_ = std::move(handler); }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // The last drawn frame.
    FrameImage capture() const;
    // Writes the last drawn frame as a PNG (folders are created). False, with error(), on failure.
    bool screenshot(const std::filesystem::path& path);
    // Where a world point lands on screen, in pixels from the bottom left; false when it is
    // behind the camera or there is no camera.
    bool project(engine::Vec3 point, engine::Vec2& pixel) const;

    // Drawable size in pixels.
    int width() const;
    int height() const;
    void resize(int width, int height);
    void setOverlay(bool shown) { overlay_ = shown; }
    // The next frame is drawn whole, whatever changed (frames draw only the pixels that did).
    void redrawAll();
    bool overlayShown() const { return overlay_; }
    const FrameStats& stats() const { return stats_; }
    engine::World& world() { return world_; }

    // Pointer input in bottom-left pixels, routed exactly as SDL's would be (tests).
    void pointerDown(int id, engine::Vec2 pixel);
    void pointerUp(int id, engine::Vec2 pixel);

private:
    struct Impl;
    void pollEvents();
    void render();
    void openSoundOnce();
    void startPacing();
    void pace(double frameSeconds, double swapSeconds);

    engine::World& world_;
    std::unique_ptr<Impl> impl_;
    std::string error_;
    std::function<bool()> quitCheck_;
    std::function<void()> onBackground_;
    bool quit_ = false;
    bool overlay_ = false;
    FrameStats stats_;
};

}  // namespace sdlfront
