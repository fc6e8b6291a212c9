#pragma once
// The browser front end of a World: a full-screen canvas with a WebGL 2 context drawn by the
// shared FramePainter, touch / mouse / keyboard input through the shared WorldInput, sound
// through Web Audio, frames on the browser's animation callback. A hidden page is the app going
// to the background.
//
//   engine::World world;  ... register scenes, loadSceneNow ...
//   webfront::WebApp app(world);
//   if (!app.open(settings, problem)) { report problem; }
//   app.run();  // returns at once; the browser calls the frames from then on

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "FramePainter.h"
#include "WebAudio.h"
#include "WorldInput.h"

namespace engine {
class World;
}

namespace webfront {

struct WebAppSettings {
    std::string canvas = "#canvas";
    std::string fontPath;
    // Pixels per CSS pixel at most: a phone's 3x screen costs nine times the fill of 1x.
    double maxPixelRatio = 2.0;
};

class WebApp {
public:
    explicit WebApp(engine::World& world);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    bool open(const WebAppSettings& settings, std::string& problem);
    void run();
    // Called when the page is hidden or left: a running game should pause, saves be written.
    void setOnBackground(std::function<void()> handler) { onBackground_ = std::move(handler); }
    // Called after every frame (the page's hooks, saving).
    void setAfterFrame(std::function<void()> handler) { afterFrame_ = std::move(handler); }
    void goToBackground();

    // Input from the page, in CSS pixels from the canvas's top left. A touch is known by the
    // browser's identifier; the mouse is pointer 0.
    void touch(int kind, long identifier, double cssX, double cssY);
    void pointer(int kind, int id, double cssX, double cssY);
    void key(bool down, const std::string& key, bool repeat);
    void frame(double nowMs);
    // `count` frames back to back, each a 60th of a second on the game clock, unpaced by the
    // browser; the milliseconds they took, the GPU's work included (the benchmark's window).
    double runFrames(int count);
    void resize();

    enum PointerKind { Down, Move, Up };

private:
    engine::Vec2 toPixels(double cssX, double cssY) const;

    engine::World& world_;
    WebAppSettings settings_;
    std::unique_ptr<sdlfront::FramePainter> painter_;
    sdlfront::WorldInput input_;
    WebAudio audio_;
    std::map<long, int> fingers_;  // browser touch identifier -> pointer id (from 1)
    sdlfront::Antialiasing antialiasing_ = sdlfront::Antialiasing::Fxaa;
    std::function<void()> onBackground_, afterFrame_;
    int context_ = 0;
    int pixelWidth_ = 1, pixelHeight_ = 1;
    double cssWidth_ = 1, cssHeight_ = 1;
    double lastMs_ = 0;
    bool drawn_ = false;
};

}  // namespace webfront
