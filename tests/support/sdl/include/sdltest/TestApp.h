#pragma once
// A front end for tests: an off-screen window on its own World, stepped frame by frame, with
// input pushed through SDL's own event queue and frames read back. Unless the environment
// already names them, it picks SDL's "offscreen" video driver and "dummy" audio driver.
// Test support only: it lives with the tests (target vantor_sdl_testing), not in the shipped
// front end, and keeps the front end's namespace so that tests read as before.
//
//   sdlfront::TestApp app;               // SDL_VIDEODRIVER=offscreen, SDL_AUDIODRIVER=dummy
//   ASSERT_TRUE(app.ok()) << app.error();
//   registerScenes(app.world()); app.world().loadSceneNow(3);
//   app.frames(5);
//   app.tap({100, 200});                 // bottom-left pixels
//   EXPECT_TRUE(app.screenshot(dir / "game.png"));

#include <filesystem>
#include <memory>
#include <string>

#include "engine/World.h"
#include "sdlfront/App.h"

namespace sdlfront {

struct TestAppOptions {
    int width = 540;
    int height = 960;
    std::string fontPath;  // empty: the system's DejaVu Sans
    bool audio = true;
    Antialiasing antialiasing = Antialiasing::Fxaa;
    bool openGlEs = false;
    // Hidden windows skip presenting the frame (it is read back from the target).
    bool hidden = true;
    // What each frame's work lasts on the clock the frame-time figures read (FrameStats, the F3
    // overlay), whatever the machine's speed; setFrameWork changes it later.
    double frameWorkSeconds = 0.004;
    engine::WorldSettings world;
};

class TestApp {
public:
    TestApp();
    explicit TestApp(const TestAppOptions& options);
    ~TestApp();

    bool ok() const { return app_->isOpen(); }
    const std::string& error() const { return app_->error(); }
    engine::World& world() { return *world_; }
    App& app() { return *app_; }

    // Runs frames of 1/60 s (events pushed before are handled in the first one).
    void frames(int count = 1, double secondsPerFrame = 1.0 / 60.0);
    // From the next frame on, each frame's work lasts `seconds` on the frame-time clock.
    void setFrameWork(double seconds) { frameClock_->step = seconds; }

    // SDL events, as a real device would send them. Pixels from the bottom left.
    void pushFingerDown(int finger, engine::Vec2 pixel);
    void pushFingerMove(int finger, engine::Vec2 pixel);
    void pushFingerUp(int finger, engine::Vec2 pixel);
    void pushMouseDown(engine::Vec2 pixel);
    void pushMouseMove(engine::Vec2 pixel);
    void pushMouseUp(engine::Vec2 pixel);
    // Key by engine name ("up", "escape", "return", "backspace", "f3", "a", "7").
    void pushKeyDown(const std::string& name);
    void pushKeyUp(const std::string& name);
    void pushText(const std::string& utf8);
    enum class WindowChange { FocusLost, Minimised, Moved };
    void pushWindowChange(WindowChange change);
    // Finger down, a frame, finger up, a frame.
    void tap(engine::Vec2 pixel, int finger = 1);
    // Mouse down, a frame, mouse up, a frame.
    void click(engine::Vec2 pixel);
    // The centre of an object's UI rectangle in pixels; false when it has none.
    bool centreOf(const engine::Object& object, engine::Vec2& pixel) const;
    // Taps the centre of the first live object with this name; false when there is none or it
    // has no UI rectangle.
    bool tapUi(const std::string& objectName);

    FrameImage capture() const { return app_->capture(); }
    engine::Color pixel(int x, int yFromBottom) const { return capture().at(x, yFromBottom); }
    bool screenshot(const std::filesystem::path& path) { return app_->screenshot(path); }
    bool project(engine::Vec3 point, engine::Vec2& pixel) const {
        return app_->project(point, pixel);
    }
    int width() const { return app_->width(); }
    int height() const { return app_->height(); }

private:
    void pushFinger(unsigned type, int finger, engine::Vec2 pixel);
    void pushMouseButton(unsigned type, engine::Vec2 pixel);
    void pushKey(unsigned type, const std::string& name);

    // A clock that each read moves on by one frame's work: the app reads it as a frame begins
    // and as it ends, so every frame measures exactly `step`.
    struct SteppedClock {
        double now = 0;
        double step = 0;
    };
    std::shared_ptr<SteppedClock> frameClock_ = std::make_shared<SteppedClock>();
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<App> app_;
};

}  // namespace sdlfront
