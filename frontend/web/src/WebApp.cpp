/*
 * Turns browser events into calls on one WebApp and draws the World from the browser's animation
 * callback. open must succeed before run: it makes the GL context, prepares the painter, registers
 * the callbacks and sizes the canvas. Each callback gets the app back from its data pointer and
 * forwards to a member; touch and mouse both end in pointer, which converts CSS pixels to
 * drawing-buffer pixels. resize sets the two sizes that this conversion and the painting share,
 * and frame advances the world, then sound, then the picture.
 */
#include "WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/World.h"

extern "C" {
// Read again at every resize, since browser zoom or a move to another screen can change it.
double vantor_device_pixel_ratio();
}

namespace webfront {

namespace {

// A frame longer than this (a stall, a tab brought back) counts as this long.
constexpr double kLongestFrameSeconds = 0.25;

// The engine's key names, by the browser's KeyboardEvent.key; letters and digits are their
// own names.
const std::map<std::string, std::string>& keyNames() {
    static const std::map<std::string, std::string> names = {
        {"ArrowUp", "up"},         {"ArrowDown", "down"},   {"ArrowLeft", "left"},
        {"ArrowRight", "right"},   {"Escape", "escape"},    {" ", "space"},
        {"Enter", "return"},       {"Backspace", "backspace"}, {"F3", "f3"},
    };
    return names;
}

// "ArrowUp" gives "up", "A" gives "a", and "Shift" gives "", which onKey takes as a key to leave
// to the browser.
std::string keyName(const std::string& key) {
    auto it = keyNames().find(key);
    if (it != keyNames().end()) return it->second;
    // The casts matter: isalnum and tolower are undefined for a negative char. A non-ASCII letter
    // takes several UTF-8 bytes and so fails the size test.
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0])))
        return std::string(1, char(std::tolower(static_cast<unsigned char>(key[0]))));
    return "";
}

// The data pointer is the `this` that open and run register.
WebApp* self(void* data) {
    return static_cast<WebApp*>(data);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    // A cancelled touch counts as Up too, so a finger the browser takes away does not stay
    // pressed.
    const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebApp::Down
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebApp::Move
                                                          : WebApp::Up;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists the fingers still resting on the screen as well; only those that caused
        // it are passed on.
        if (t.isChanged) self(data)->touch(kind, t.identifier, t.targetX, t.targetY);
    }
    return EM_TRUE;  // no scrolling, zooming, long-press menu or mouse events made from it
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    if (e->button != 0) return EM_FALSE;
    const int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? WebApp::Down
                     : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? WebApp::Move
                                                          : WebApp::Up;
    // A move event reports button 0 even when nothing is held, so the held-buttons mask tells a
    // drag from hovering.
    if (kind == WebApp::Move && !(e->buttons & 1)) return EM_FALSE;
    self(data)->pointer(kind, 0, e->targetX, e->targetY);
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    self(data)->key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->key, e->repeat != 0);
    // Keys the game uses do not scroll the page; the others (reload, devtools) keep theirs.
    return keyName(e->key).empty() ? EM_FALSE : EM_TRUE;
}

// Only hiding is reported. On return the animation callbacks resume, and frame limits the long
// gap.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    if (e->hidden) self(data)->goToBackground();
    return EM_FALSE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void* data) {
    self(data)->resize();
    return EM_FALSE;
}

EM_BOOL onAnimationFrame(double nowMs, void* data) {
    self(data)->frame(nowMs);
    return EM_TRUE;  // keep going
}

}  // namespace

WebApp::WebApp(engine::World& world)
    : world_(world), painter_(std::make_unique<sdlfront::FramePainter>()) {
    // The world may outlive this app, so its frame system holds the driver weakly and does nothing
    // once the driver is gone.
    std::weak_ptr<sdlfront::AnimationDriver> animation = painter_->animation();
    world_.addFrameSystem([animation](engine::World& w) {
        if (auto a = animation.lock()) a->update(w);
    });
}

WebApp::~WebApp() = default;

// A missing context or failed shaders end the start with `problem` filled in; a missing font or
// missing sound only logs a warning, and the game runs without it.
bool WebApp::open(const WebAppSettings& settings, std::string& problem) {
    // Copied first, because resize reads the canvas name and the ratio limit from settings_, here
    // and at every later resize.
    settings_ = settings;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;  // the renderer smooths its own frame
    attributes.preserveDrawingBuffer = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(settings.canvas.c_str(), &attributes);
    if (context <= 0) {
        problem = "cannot create a WebGL 2 context";
        return false;
    }
    context_ = int(context);
    // GL calls go to the current context, so this has to come before the painter builds its
    // shaders.
    emscripten_webgl_make_context_current(context);
    if (!painter_->init(problem)) {
        problem = "cannot build the shaders: " + problem;
        return false;
    }
    std::string fontProblem;
    if (!painter_->openFont(settings.fontPath, fontProblem))
        world_.log().warning("UI text is off: " + fontProblem);

    const char* canvas = settings_.canvas.c_str();
    // The callbacks keep this object's bare address, so it must stay alive while the page can
    // deliver events.
    emscripten_set_touchstart_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(canvas, this, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(canvas, this, EM_TRUE, onMouse);
    // Listened for on the window, so that a button released outside the canvas still ends the
    // press.
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, onResize);
    emscripten_set_orientationchange_callback(this, EM_TRUE,
        [](int, const EmscriptenOrientationChangeEvent*, void* data) {
            self(data)->resize();
            return EM_FALSE;
        });
    if (!audio_.open()) world_.log().warning("Sound is off: the page has no Web Audio");
    // Needs settings_ and the painter, and gives the input its screen size before the first frame.
    resize();
    return true;
}

void WebApp::run() {
    emscripten_request_animation_frame_loop(onAnimationFrame, this);
}

// With a limit of 2, a 390 x 844 canvas on a 3x screen gets a 780 x 1688 drawing buffer.
// maxPixelRatio must be at least 1, the lower bound of the clamp.
void WebApp::resize() {
    emscripten_get_element_css_size(settings_.canvas.c_str(), &cssWidth_, &cssHeight_);
    // Never below 1, because toPixels divides by these sizes even when the canvas is collapsed.
    cssWidth_ = std::max(1.0, cssWidth_);
    cssHeight_ = std::max(1.0, cssHeight_);
    const double ratio = std::clamp(vantor_device_pixel_ratio(), 1.0, settings_.maxPixelRatio);
    pixelWidth_ = std::max(1, int(std::lround(cssWidth_ * ratio)));
    pixelHeight_ = std::max(1, int(std::lround(cssHeight_ * ratio)));
    // Setting a canvas's size clears it, hence the full redraw at the end.
    emscripten_set_canvas_element_size(settings_.canvas.c_str(), pixelWidth_, pixelHeight_);
    world_.input().setScreenSize(pixelWidth_, pixelHeight_);
    painter_->redrawAll();
}

// Scales and flips the rows, which count from the bottom in the buffer. At 800 x 600 CSS pixels
// and ratio 2, (100, 50) becomes (200, 1100).
engine::Vec2 WebApp::toPixels(double cssX, double cssY) const {
    const double sx = double(pixelWidth_) / cssWidth_, sy = double(pixelHeight_) / cssHeight_;
    return {float(cssX * sx), float(double(pixelHeight_) - cssY * sy)};
}

void WebApp::touch(int kind, long identifier, double cssX, double cssY) {
    auto it = fingers_.find(identifier);
    if (it == fingers_.end()) {
        // A move or release whose start was not seen has no pointer to act on.
        if (kind != Down) return;
        // The smallest id not in use, from 1: 0 is the mouse.
        int id = 1;
        // With ids 1 and 3 taken, 1 is found used and 2 is chosen.
        for (bool used = true; used; ++id) {
            used = false;
            for (const auto& [raw, taken] : fingers_) used = used || taken == id;
            if (!used) break;
        }
        it = fingers_.emplace(identifier, id).first;
    }
    // Copied before the erase below invalidates the iterator. Once erased, the id is free for the
    // next finger.
    const int id = it->second;
    if (kind == Up) fingers_.erase(it);
    pointer(kind, id, cssX, cssY);
}

void WebApp::pointer(int kind, int id, double cssX, double cssY) {
    const engine::Vec2 pixel = toPixels(cssX, cssY);
    if (kind == Down) input_.pointerDown(world_, id, pixel);
    if (kind == Move) input_.pointerMove(world_, id, pixel);
    if (kind == Up) input_.pointerUp(world_, id, pixel);
}

void WebApp::key(bool down, const std::string& key, bool repeat) {
    const std::string name = keyName(key);
    // A release ends here; only a press can go on to type text.
    if (!down) return input_.keyUp(world_, name);
    input_.keyDown(world_, name, repeat);
    // A printable key types its character into the selected field.
    const bool printable = !key.empty() && key.size() <= 4 && keyNames().count(key) == 0 &&
                           static_cast<unsigned char>(key[0]) >= 0x20;
    if (printable) input_.text(world_, key.c_str());
}

void WebApp::goToBackground() {
    if (onBackground_) onBackground_();
}

void WebApp::frame(double nowMs) {
    // The first frame has no predecessor and counts as a 60th of a second. After a 2 s stall the
    // step is 0.25 s. The lower bound 0 covers a timestamp behind lastMs_, possible after
    // runFrames has pushed it ahead of the browser's clock.
    const double seconds =
        lastMs_ > 0 ? std::clamp((nowMs - lastMs_) / 1000.0, 0.0, kLongestFrameSeconds) : 1.0 / 60;
    lastMs_ = nowMs;
    world_.frame(seconds);
    // After the world's frame, so sounds requested during it start without waiting for the next.
    audio_.update(world_);
    emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
    const sdlfront::PixelBox changed =
        painter_->paint(world_, pixelWidth_, pixelHeight_, antialiasing_);
    // A frame where nothing changed leaves the canvas as it is: the browser keeps showing it.
    if (!changed.empty() || !drawn_) painter_->present(pixelWidth_, pixelHeight_);
    painter_->endFrame();
    if (!drawn_) world_.log().info("First frame drawn");
    drawn_ = true;
    if (afterFrame_) afterFrame_();
}

// Each call moves lastMs_ on by one step, so 60 frames advance the game by one second however long
// they really take.
double WebApp::runFrames(int count) {
    constexpr double stepMs = 1000.0 / 60;
    const double start = emscripten_get_now();
    for (int i = 0; i < count; ++i) frame(lastMs_ + stepMs);
    // Waits for the queued GL work before the end time is read; otherwise mostly the issuing of
    // commands would be measured.
    glFinish();
    return emscripten_get_now() - start;
}

}  // namespace webfront
