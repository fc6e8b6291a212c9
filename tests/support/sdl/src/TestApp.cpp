/*
 * Turns bottom-left pixel positions, key names and text into SDL events and queues them, so that
 * tests exercise the app's own input handling. The push methods only fill the queue; nothing
 * reacts until frames() renders, so a test pushes input, steps a frame and then looks at the world
 * or the picture. tap() and click() wrap that cycle. Positions are converted with the app's width
 * and height at the moment of the push.
 */
#include "sdltest/TestApp.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/UiRect.h"

namespace sdlfront {

namespace {

// Letters and digits are found by offset, since SDL's codes for them run in order: "c" gives
// SDLK_a + 2. Any other name, a capital letter included, gives SDLK_UNKNOWN, and pushKey still
// queues the event.
SDL_Keycode keycodeOf(const std::string& name) {
    if (name == "up") return SDLK_UP;
    if (name == "down") return SDLK_DOWN;
    if (name == "left") return SDLK_LEFT;
    if (name == "right") return SDLK_RIGHT;
    if (name == "escape") return SDLK_ESCAPE;
    if (name == "space") return SDLK_SPACE;
    if (name == "return") return SDLK_RETURN;
    if (name == "backspace") return SDLK_BACKSPACE;
    if (name == "f3") return SDLK_F3;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return SDLK_a + (name[0] - 'a');
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return SDLK_0 + (name[0] - '0');
    return SDLK_UNKNOWN;
}

}  // namespace

TestApp::TestApp() : TestApp(TestAppOptions{}) {}

// The app is built on *world_, so the world has to exist first. The outcome of open() is left for
// the caller to read through ok() and error().
TestApp::TestApp(const TestAppOptions& options)
    : world_(std::make_unique<engine::World>(options.world)), app_(std::make_unique<App>(*world_)) {
    // Tests draw off-screen and never touch a sound device, unless the caller chose otherwise.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The final 0 keeps a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    AppSettings settings;
    settings.title = "test";
    settings.width = options.width;
    settings.height = options.height;
    settings.hidden = options.hidden;
    settings.vsync = false;
    settings.audio = options.audio;
    settings.antialiasing = options.antialiasing;
    settings.openGlEs = options.openGlEs;
    settings.fontPath = options.fontPath;
    settings.needsDisplay = false;
    frameClock_->step = options.frameWorkSeconds;
    // The lambda shares ownership of the clock, so setFrameWork can change the step while the app
    // keeps reading it. With a step of 0.004 a frame begins at 0.004 and ends at 0.008, which
    // measures 0.004.
    settings.frameClock = [clock = frameClock_] { return clock->now += clock->step; };
    app_->open(settings);
}

TestApp::~TestApp() {
    // The app refers to the world, so it goes first.
    app_.reset();
    world_.reset();
}

void TestApp::frames(int count, double secondsPerFrame) {
    app_->renderFrames(count, secondsPerFrame);
}

void TestApp::pushFinger(unsigned type, int finger, engine::Vec2 pixel) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = pixel.x / float(std::max(1, width()));
    // SDL gives finger positions as fractions from the top left, so y is flipped: in a 540 by 960
    // window, pixel (100, 200) becomes about (0.185, 0.792). The max avoids dividing by a size of
    // 0.
    e.tfinger.y = 1 - pixel.y / float(std::max(1, height()));
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
}

void TestApp::pushMouseButton(unsigned type, engine::Vec2 pixel) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = int(std::floor(pixel.x));
    // Mouse positions are whole pixels counted from the top: with a height of 960, y 0 becomes row
    // 959 and y 200 becomes row 759.
    e.button.y = height() - 1 - int(std::floor(pixel.y));
    SDL_PushEvent(&e);
}

void TestApp::pushKey(unsigned type, const std::string& name) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = keycodeOf(name);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
}

void TestApp::pushFingerDown(int finger, engine::Vec2 p) {
    pushFinger(SDL_FINGERDOWN, finger, p);
}
void TestApp::pushFingerMove(int finger, engine::Vec2 p) {
    pushFinger(SDL_FINGERMOTION, finger, p);
}
void TestApp::pushFingerUp(int finger, engine::Vec2 p) {
    pushFinger(SDL_FINGERUP, finger, p);
}
void TestApp::pushMouseDown(engine::Vec2 p) {
    pushMouseButton(SDL_MOUSEBUTTONDOWN, p);
}
void TestApp::pushMouseUp(engine::Vec2 p) {
    pushMouseButton(SDL_MOUSEBUTTONUP, p);
}
void TestApp::pushKeyDown(const std::string& name) {
    pushKey(SDL_KEYDOWN, name);
}
void TestApp::pushKeyUp(const std::string& name) {
    pushKey(SDL_KEYUP, name);
}

void TestApp::pushMouseMove(engine::Vec2 p) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    // The motion is reported as a drag with the left button held, whether or not a press was
    // pushed before.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = int(std::floor(p.x));
    e.motion.y = height() - 1 - int(std::floor(p.y));
    SDL_PushEvent(&e);
}

void TestApp::pushText(const std::string& utf8) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // Copies one byte less than the array holds, so the zero left by memset ends the text; longer
    // input is cut there.
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void TestApp::pushWindowChange(WindowChange change) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = change == WindowChange::FocusLost   ? SDL_WINDOWEVENT_FOCUS_LOST
                     : change == WindowChange::Minimised ? SDL_WINDOWEVENT_MINIMIZED
                                                         : SDL_WINDOWEVENT_MOVED;
    SDL_PushEvent(&e);
}

void TestApp::tap(engine::Vec2 pixel, int finger) {
    pushFingerDown(finger, pixel);
    // The frame in between keeps press and release in separate frames.
    frames(1);
    pushFingerUp(finger, pixel);
    frames(1);
}

void TestApp::click(engine::Vec2 pixel) {
    pushMouseDown(pixel);
    frames(1);
    pushMouseUp(pixel);
    frames(1);
}

// Leaves `pixel` untouched when it returns false.
bool TestApp::centreOf(const engine::Object& object, engine::Vec2& pixel) const {
    const auto* rect = object.get<engine::UiRect>();
    if (!rect) return false;
    engine::Rect r = rect->pixelRect(width(), height());
    pixel = {r.x + r.width / 2, r.y + r.height / 2};
    return true;
}

// Success runs the two frames of tap(); failure runs none and pushes nothing.
bool TestApp::tapUi(const std::string& objectName) {
    engine::Object* object = world_->findByName(objectName);
    engine::Vec2 pixel;
    if (!object || !centreOf(*object, pixel)) return false;
    tap(pixel);
    return true;
}

}  // namespace sdlfront
