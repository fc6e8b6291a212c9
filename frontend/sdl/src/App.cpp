#include "sdlfront/App.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AudioMixer.h"
#include "FrameOverlay.h"
#include "FramePainter.h"
#include "InputRouter.h"
#include "PngWriter.h"
#include "engine/World.h"

namespace sdlfront {

namespace {

const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
};

std::string chooseFont(const std::string& wanted) {
    if (!wanted.empty()) return wanted;
    for (const char* path : kFallbackFonts)
        if (std::filesystem::exists(path)) return path;
    return "";
}

bool offscreenUnasked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0 &&
           !(asked && std::strcmp(asked, "offscreen") == 0);
}

}  // namespace

using PaceClock = std::chrono::steady_clock;

// How run() spaces its frames.
enum class Pacing {
    Uncapped,  // as fast as frames come
    Probing,   // vsync asked for: the first frames show whether the swap waits for the display
    Vsync,     // the swap waits; nothing more to do
    Sleep,     // sleep to a deadline one period after the last one
};

// Frames watched before deciding whether vsync paces (the first few are skipped: uploads).
constexpr int kProbeSkipped = 3;
constexpr int kProbeFrames = 12;

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
    return values[values.size() / 2];
}

struct App::Impl {
    AppSettings settings;
    Pacing pacing = Pacing::Uncapped;
    double period = 0;  // seconds per frame while capped
    PaceClock::time_point deadline;
    bool haveDeadline = false;
    int probed = 0;
    std::vector<double> probeFrames, probeWork;
    double lastSwapSeconds = 0;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<FramePainter> painter;
    AudioMixer audio;
    InputRouter input;
    int pixelWidth = 0, pixelHeight = 0;
    bool drawn = false;
    PixelBox lastOverlay;  // the pixels the overlay covered in the last frame
    bool exposed = true;  // the window shows something else than the last frame: present
    bool presented = false;

    ~Impl() {
        if (gl) SDL_GL_MakeCurrent(window, gl);
        painter.reset();
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
};

App::App(engine::World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    impl_->painter = std::make_unique<FramePainter>();
    std::weak_ptr<AnimationDriver> animation = impl_->painter->animation();
    world_.addFrameSystem([animation](engine::World& w) {
        if (auto a = animation.lock()) a->update(w);
    });
}

App::~App() = default;

bool App::isOpen() const {
    return impl_->gl != nullptr;
}
bool App::audioActive() const {
    return impl_->audio.active();
}
int App::playingSounds() const {
    return impl_->audio.playingChannels();
}
std::vector<PlayingSound> App::sounds() const {
    std::vector<PlayingSound> out;
    for (const auto& v : impl_->audio.voices())
        out.push_back({v.source, v.clip, v.volume, v.looping});
    return out;
}
int App::width() const {
    return impl_->pixelWidth;
}
int App::height() const {
    return impl_->pixelHeight;
}

bool App::startVideo() {
    Impl& s = *impl_;
    if (s.videoStarted) return true;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    s.videoStarted = true;
    return true;
}

bool App::open(const AppSettings& settings) {
    Impl& s = *impl_;
    s.settings = settings;
    if (!startVideo()) return false;
    if (settings.needsDisplay && offscreenUnasked()) {
        error_ = "no display found (no X server or Wayland session)";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, settings.openGlEs
                                                         ? SDL_GL_CONTEXT_PROFILE_ES
                                                         : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.openGlEs ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    s.window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!s.window) {
        error_ = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    s.gl = SDL_GL_CreateContext(s.window);
    if (!s.gl) {
        error_ = std::string(settings.openGlEs ? "cannot create an OpenGL ES 3.0 context: "
                                               : "cannot create an OpenGL 3.3 core context: ") +
                 SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // run() turns vsync on (startPacing) and checks that it paces

    std::string problem;
    if (!s.painter->init(problem, settings.keptPrograms.get())) {
        error_ = "cannot build the shaders: " + problem;
        SDL_GL_DeleteContext(s.gl);
        s.gl = nullptr;
        return false;
    }

    std::string font = chooseFont(settings.fontPath);
    if (font.empty() || !s.painter->openFont(font, problem))
        world_.log().warning("UI text is off: " + (font.empty() ? "no font found" : problem));
    if (!settings.audio) s.audio.keepOff();
    SDL_StartTextInput();
    resize(0, 0);
    return true;
}

void App::resize(int width, int height) {
    Impl& s = *impl_;
    if (!s.window) return;
    if (width > 0 && height > 0) SDL_SetWindowSize(s.window, width, height);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    SDL_GL_GetDrawableSize(s.window, &s.pixelWidth, &s.pixelHeight);
    s.input.setSizes(ww, wh, s.pixelWidth, s.pixelHeight);
    world_.input().setScreenSize(s.pixelWidth, s.pixelHeight);
}

namespace {

bool goesToBackground(const SDL_Event& e) {
    if (e.type == SDL_APP_WILLENTERBACKGROUND) return true;
    return e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                         e.window.event == SDL_WINDOWEVENT_HIDDEN ||
                                         e.window.event == SDL_WINDOWEVENT_FOCUS_LOST);
}

// The refresh rate of the display the window is on; 60 when SDL does not know it.
int refreshRateOf(SDL_Window* window) {
    SDL_DisplayMode mode;
    int display = window ? SDL_GetWindowDisplayIndex(window) : -1;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

}  // namespace

void App::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (goesToBackground(e) && onBackground_) onBackground_();
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_RESIZED))
            resize(0, 0);
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
             e.window.event == SDL_WINDOWEVENT_RESTORED ||
             e.window.event == SDL_WINDOWEVENT_MAXIMIZED))
            impl_->exposed = true;
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F3)
            overlay_ = !overlay_;
        impl_->input.handle(e, world_);
    }
}

void App::redrawAll() {
    impl_->painter->redrawAll();
}

void App::render() {
    Impl& s = *impl_;
    int w = std::max(1, s.pixelWidth), h = std::max(1, s.pixelHeight);
    // Several apps may live in one process (tests): draw with this one's context.
    SDL_GL_MakeCurrent(s.window, s.gl);
    FramePainter& painter = *s.painter;
    if (!painter.ready()) return;
    // The overlay is drawn over the finished frame: its box is made again from the scene below.
    PixelBox overlayBox = overlay_ ? frameOverlayBox(w, h) : PixelBox{};
    overlayBox.add(s.lastOverlay);
    const PixelBox frameBox = painter.paint(world_, w, h, s.settings.antialiasing, overlayBox);
    stats_.redrawnPixels = frameBox.area();
    s.lastOverlay = overlay_ ? drawFrameOverlay(painter.ui(), painter.text(), stats_,
                                                painter.scene().drawCalls() +
                                                    painter.ui().drawCalls(),
                                                w, h)
                             : PixelBox{};
    // A hidden window shows nothing: the frame stays in the target for read-back. A window
    // still showing the last frame needs it again only when it lost it; while vsync is being
    // probed every frame swaps, so that the swap's wait can be seen.
    s.presented =
        !s.settings.hidden && (!frameBox.empty() || s.exposed || s.pacing == Pacing::Probing);
    if (s.presented) {
        painter.present(w, h);
        Uint64 swapBegin = SDL_GetPerformanceCounter();
        SDL_GL_SwapWindow(s.window);
        s.lastSwapSeconds =
            double(SDL_GetPerformanceCounter() - swapBegin) / double(SDL_GetPerformanceFrequency());
        s.exposed = false;
    }
    stats_.presented = s.presented;
    painter.endFrame();
    // Start-up is timed up to this line (bench_frame_time).
    if (!s.drawn) world_.log().info("First frame drawn");
    s.drawn = true;
}

// Sound is opened once the first frame is shown: loading the mixer library and opening the
// device would only delay it, and the plays asked for until then wait for the next frame.
void App::openSoundOnce() {
    AudioMixer& audio = impl_->audio;
    if (audio.opened()) return;
    std::string problem;
    if (!audio.open(problem)) world_.log().warning("Sound is off: " + problem);
}

bool App::step(double seconds) {
    if (!isOpen()) return false;
    Uint64 begin = SDL_GetPerformanceCounter();
    pollEvents();
    world_.frame(seconds);
    impl_->audio.update(world_);
    render();
    openSoundOnce();
    impl_->audio.startMaking();
    double ms = double(SDL_GetPerformanceCounter() - begin) * 1000.0 /
                double(SDL_GetPerformanceFrequency());
    stats_.lastFrameMs = ms;
    stats_.recentMs[stats_.frames % 60] = ms;
    long counted = std::min<long>(stats_.frames + 1, 60);
    double sum = 0;
    for (long i = 0; i < counted; ++i) sum += stats_.recentMs[i];
    stats_.averageFrameMs = sum / double(counted);
    ++stats_.frames;
    if (quitCheck_ && quitCheck_()) quit_ = true;
    return !quit_;
}

void App::setFrameRate(int framesPerSecond) {
    impl_->settings.frameRate = framesPerSecond;
    if (isOpen()) startPacing();
}

double App::pacedFrameRate() const {
    return impl_->pacing == Pacing::Uncapped ? 0 : 1 / impl_->period;
}

bool App::pacedByVsync() const {
    return impl_->pacing == Pacing::Vsync;
}

void App::startPacing() {
    Impl& s = *impl_;
    s.haveDeadline = false;
    s.probed = 0;
    s.probeFrames.clear();
    s.probeWork.clear();
    const int fps = s.settings.frameRate;
    s.period = 1.0 / double(fps > 0 ? fps : refreshRateOf(s.window));
    // A hidden window never swaps, so only a cap can pace it.
    bool tryVsync = fps == kAutoFrameRate && s.settings.vsync && !s.settings.hidden;
    if (tryVsync && SDL_GL_SetSwapInterval(1) == 0) {
        s.pacing = Pacing::Probing;
        return;
    }
    SDL_GL_SetSwapInterval(0);
    s.pacing = fps == 0 ? Pacing::Uncapped : Pacing::Sleep;
}

void App::pace(double frameSeconds, double swapSeconds) {
    Impl& s = *impl_;
    if (s.pacing == Pacing::Probing) {
        if (++s.probed > kProbeSkipped) {
            s.probeFrames.push_back(frameSeconds);
            s.probeWork.push_back(frameSeconds - swapSeconds);
        }
        if (int(s.probeFrames.size()) < kProbeFrames) return;
        // Paced: frames last about a period although the work in them takes clearly less, the
        // rest spent waiting in the swap. Frames whose work alone fills the period cannot tell,
        // and a cap costs them nothing.
        double frame = medianOf(s.probeFrames), work = medianOf(s.probeWork);
        bool paced = frame >= 0.75 * s.period && work < 0.75 * s.period;
        s.probeFrames.clear();
        s.probeWork.clear();
        if (paced) {
            s.pacing = Pacing::Vsync;
            world_.log().info("Frame pacing: vsync");
            return;
        }
        SDL_GL_SetSwapInterval(0);
        s.pacing = Pacing::Sleep;
        world_.log().info("Frame pacing: vsync does not wait here; capped at " +
                          std::to_string(int(std::lround(1 / s.period))) + " fps");
    }
    // A frame that did not swap was not held back by vsync: it waits out the period itself.
    if (s.pacing == Pacing::Vsync && !s.presented && frameSeconds < s.period) {
        std::this_thread::sleep_for(std::chrono::duration<double>(s.period - frameSeconds));
        return;
    }
    if (s.pacing != Pacing::Sleep) return;
    auto now = PaceClock::now();
    auto period =
        std::chrono::duration_cast<PaceClock::duration>(std::chrono::duration<double>(s.period));
    s.deadline = s.haveDeadline ? s.deadline + period : now + period;
    s.haveDeadline = true;
    // Far behind (a stall, a slow frame): start again from now rather than rush to catch up.
    if (s.deadline + period < now) s.deadline = now;
    if (s.deadline > now) std::this_thread::sleep_until(s.deadline);
}

void App::run() {
    if (!isOpen()) return;
    startPacing();
    auto last = PaceClock::now();
    while (!quit_) {
        auto begin = PaceClock::now();
        double seconds = std::chrono::duration<double>(begin - last).count();
        last = begin;
        impl_->lastSwapSeconds = 0;
        if (!step(seconds)) break;
        pace(std::chrono::duration<double>(PaceClock::now() - begin).count(),
             impl_->lastSwapSeconds);
    }
}

void App::renderFrames(int count, double secondsPerFrame) {
    for (int i = 0; i < count && !quit_; ++i) step(secondsPerFrame);
}

FrameImage App::capture() const {
    FrameImage image;
    if (!isOpen() || !impl_->drawn) return image;
    SDL_GL_MakeCurrent(impl_->window, impl_->gl);
    const FrameTarget& target = impl_->painter->target();
    image.width = target.width();
    image.height = target.height();
    image.rgba = target.read();
    return image;
}

bool App::screenshot(const std::filesystem::path& path) {
    std::string problem;
    int width = 0, height = 0;  // nothing drawn yet: nothing to write
    RowReader rows;
    if (isOpen() && impl_->drawn) {
        SDL_GL_MakeCurrent(impl_->window, impl_->gl);
        const FrameTarget& target = impl_->painter->target();
        width = target.width();
        height = target.height();
        // Read back a band at a time as it is written: never a whole frame in memory.
        rows = [&target](int first, int count, std::uint8_t* out) {
            target.readRows(first, count, out);
        };
    }
    if (!writePng(path, width, height, rows, problem)) {
        error_ = "screenshot: " + problem;
        return false;
    }
    return true;
}

bool App::project(engine::Vec3 point, engine::Vec2& pixel) const {
    CameraView view;
    if (!cameraView(world_, impl_->pixelWidth, impl_->pixelHeight, view)) return false;
    float clip[4];
    view.viewProjection.transform4(point, clip);
    if (clip[3] <= 1e-6f) return false;
    pixel = {(clip[0] / clip[3] * 0.5f + 0.5f) * float(impl_->pixelWidth),
             (clip[1] / clip[3] * 0.5f + 0.5f) * float(impl_->pixelHeight)};
    return true;
}

void App::pointerDown(int id, engine::Vec2 pixel) {
    impl_->input.pointerDown(world_, id, pixel);
}
void App::pointerUp(int id, engine::Vec2 pixel) {
    impl_->input.pointerUp(world_, id, pixel);
}

}  // namespace sdlfront
