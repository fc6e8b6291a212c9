// Frame time of the game and title scenes drawn by the SDL front end at 540 x 960 with Mesa's
// software renderer, against the floor of an empty frame (clear and swap only) in a window of
// the same size, and the time from start to the first drawn title frame (splash skipped): in
// this process, and for a fresh `vantor --scene 1 --frames 1` process (against a process that
// shows one empty frame).
// Goals: 120 frames per second or better for both scenes with the default smoothing; the first
// title frame within 100 ms as a whole process. "redrawn" is the mean share of the pixels drawn
// again a frame. Run on two renderer threads:
//   LP_NUM_THREADS=2 taskset -c 0,1 bench/bench_frame_time

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/AutoPlayer.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "sdltest/TestApp.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void startScene(sdlfront::TestApp& app, int buildIndex) {
    vantor::firstRunSetup(app.world().prefs());
    vantor::registerScenes(app.world());
    vantor::registerShellScenes(app.world());
    app.world().loadSceneNow(buildIndex);
}

// Opening the window, building the title scene and drawing its first frame, in this process.
// Registered first, so that nothing has been made before its first run.
void BM_FirstTitleFrameInProcess(benchmark::State& state) {
    std::vector<double> runs;
    for (auto _ : state) {
        auto start = Clock::now();
        sdlfront::TestApp app;
        if (!app.ok()) {
            state.SkipWithError(app.error().c_str());
            return;
        }
        startScene(app, vantor::sceneIndex::title);
        app.frames(1);
        double ms = millisecondsSince(start);
        runs.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    // The first run also makes the game's sounds, music and sprites (later runs find them
    // made): it is the figure a player sees.
    state.counters["first_ms"] = runs.empty() ? 0 : runs.front();
    state.counters["median_ms"] = median(runs);
}
BENCHMARK(BM_FirstTitleFrameInProcess)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Frames redraw only what changed; `whole` asks for the whole frame every time (what a frame
// costs when everything on screen moves). `change`, when given, runs before each frame with its
// number.
void timeFrames(benchmark::State& state, sdlfront::TestApp& app, bool whole,
                const std::function<void(size_t)>& change = {}) {
    std::vector<double> frames;
    double redrawn = 0;
    const double pixels = double(app.width()) * double(app.height());
    for (auto _ : state) {
        if (whole) app.app().redrawAll();
        if (change) change(frames.size());
        auto start = Clock::now();
        app.frames(1);
        glFinish();  // the frame counts once the renderer has drawn all of it
        double ms = millisecondsSince(start);
        frames.push_back(ms);
        redrawn += double(app.app().stats().redrawnPixels) / pixels;
        state.SetIterationTime(ms / 1000);
    }
    double mid = median(frames);
    state.counters["median_ms"] = mid;
    state.counters["fps"] = mid > 0 ? 1000 / mid : 0;
    state.counters["redrawn"] = frames.empty() ? 0 : redrawn / double(frames.size());
}

// A shown window that presents every frame, as the game does; none (and the benchmark skipped
// with the reason) when it cannot open.
std::unique_ptr<sdlfront::TestApp> shownApp(benchmark::State& state,
                                            sdlfront::Antialiasing smoothing) {
    sdlfront::TestAppOptions options;
    options.antialiasing = smoothing;
    options.hidden = false;
    auto app = std::make_unique<sdlfront::TestApp>(options);
    if (app->ok()) return app;
    state.SkipWithError(app->error().c_str());
    return nullptr;
}

// One frame of the running game scene: events, world frame, drawing, present. The first
// argument picks the edge smoothing: 0 none, 1 FXAA (the app's default), 2 4x multisampling;
// the second, 1, draws every frame whole.
void BM_GameSceneFrame(benchmark::State& state) {
    auto shown = shownApp(state, sdlfront::Antialiasing(state.range(0)));
    if (!shown) return;
    sdlfront::TestApp& app = *shown;
    startScene(app, vantor::sceneIndex::game);
    app.frames(60);  // past the first uploads and text renders
    glFinish();
    timeFrames(state, app, state.range(1) != 0);
}
BENCHMARK(BM_GameSceneFrame)
    ->Args({int(sdlfront::Antialiasing::Fxaa), 0})
    ->Args({int(sdlfront::Antialiasing::Fxaa), 1})
    ->Args({int(sdlfront::Antialiasing::Multisample), 0})
    ->Args({int(sdlfront::Antialiasing::None), 0})
    ->Args({int(sdlfront::Antialiasing::None), 1})
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// A game frame drawn whole with the view changed a hair each frame (its far plane steps back
// and forth): the still meshes' backdrop is made again every frame, as when the camera moves.
void BM_GameSceneFrameMovingView(benchmark::State& state) {
    auto shown = shownApp(state, sdlfront::Antialiasing::Fxaa);
    if (!shown) return;
    sdlfront::TestApp& app = *shown;
    startScene(app, vantor::sceneIndex::game);
    app.frames(60);
    glFinish();
    auto* camera = app.world().findComponent<engine::Camera>();
    const float farPlane = camera->farPlane;
    timeFrames(state, app, false,
               [&](size_t frame) { camera->farPlane = frame % 2 ? farPlane : farPlane * 1.0001f; });
}
BENCHMARK(BM_GameSceneFrameMovingView)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// A game played by the bot in the window for 1,800 frames (30 s at 60 fps), every frame timed:
// what a player sees, whole frames included. Goals: p95 at most 8.3 ms, none over 16.7 ms.
// The argument 0 starts the game as the window's first scene (its first frame also builds what
// every frame draws with, and the sound opens after it); 1 reaches it from two seconds of the
// title, as a player does. "first_ms" is the game's first frame, "rest_max_ms" the slowest of
// the others.
void BM_BotGameFrames(benchmark::State& state) {
    auto shown = shownApp(state, sdlfront::Antialiasing::Fxaa);
    if (!shown) return;
    sdlfront::TestApp& app = *shown;
    app.world().random().reseed(1);
    vantor::firstRunSetup(app.world().prefs());
    app.world().prefs().setInt(vantor::keys::TutorialStep, 1);  // no first-game prompts
    if (state.range(0) != 0) {
        startScene(app, vantor::sceneIndex::title);
        app.frames(120);
        glFinish();
        app.world().random().reseed(1);  // the same game as from the start
        app.world().loadSceneNow(vantor::sceneIndex::game);
    } else {
        startScene(app, vantor::sceneIndex::game);
    }
    vantor::AutoPlayer bot;
    const long whole = long(app.width()) * long(app.height());
    for (auto _ : state) {
        std::vector<double> frames;
        long wholeFrames = 0, over = 0;
        double restMax = 0;
        for (int i = 0; i < 1800; ++i) {
            bot.update(app.world());
            auto start = Clock::now();
            app.frames(1);
            glFinish();
            double ms = millisecondsSince(start);
            frames.push_back(ms);
            if (i == 0) state.counters["first_ms"] = ms;
            if (i > 0) restMax = std::max(restMax, ms);
            wholeFrames += app.app().stats().redrawnPixels >= whole;
            over += ms > 1000.0 / 60;
        }
        std::sort(frames.begin(), frames.end());
        state.SetIterationTime(median(frames) / 1000);
        state.counters["median_ms"] = median(frames);
        state.counters["p95_ms"] = frames[frames.size() * 95 / 100];
        state.counters["max_ms"] = frames.back();
        state.counters["rest_max_ms"] = restMax;
        state.counters["over_16_7ms"] = double(over);
        state.counters["whole_frames"] = double(wholeFrames);
    }
}
BENCHMARK(BM_BotGameFrames)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One frame of the title scene (the menu over its idling cast), presented; the argument 1
// draws every frame whole.
void BM_TitleSceneFrame(benchmark::State& state) {
    auto shown = shownApp(state, sdlfront::Antialiasing::Fxaa);
    if (!shown) return;
    sdlfront::TestApp& app = *shown;
    startScene(app, vantor::sceneIndex::title);
    app.frames(60);
    glFinish();
    timeFrames(state, app, state.range(0) != 0);
}
BENCHMARK(BM_TitleSceneFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// A window of the game's size and kind of context with nothing drawn in it: the floor.
struct EmptyWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::string error;

    EmptyWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                  SDL_WINDOW_OPENGL);
        gl = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!gl) error = SDL_GetError();
        SDL_GL_SetSwapInterval(0);
    }
    ~EmptyWindow() {
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ok() const { return gl != nullptr; }
    void frame() {
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        glFinish();
    }
};

// The floor: a window of the same size and kind of context, cleared and swapped, nothing drawn.
void BM_EmptyFrame(benchmark::State& state) {
    EmptyWindow empty;
    if (!empty.ok()) {
        state.SkipWithError(empty.error.c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) empty.frame();
    std::vector<double> frames;
    for (auto _ : state) {
        auto start = Clock::now();
        empty.frame();
        double ms = millisecondsSince(start);
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    double mid = median(frames);
    state.counters["median_ms"] = mid;
    state.counters["fps"] = mid > 0 ? 1000 / mid : 0;
}
BENCHMARK(BM_EmptyFrame)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

// What this program does when started with it: one empty frame shown, the line the process
// benchmarks wait for, exit. The floor of a whole process.
constexpr const char* kEmptyProgramArg = "--empty-gl-frame";
constexpr const char* kFirstFrameLine = "First frame drawn";

int runEmptyProgram() {
    EmptyWindow empty;
    if (!empty.ok()) return 1;
    empty.frame();
    std::fprintf(stderr, "%s\n", kFirstFrameLine);
    return 0;
}

std::filesystem::path selfProgram() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::filesystem::path vantorProgram() {
    std::filesystem::path apps = selfProgram().parent_path().parent_path() / "apps";
    return std::filesystem::is_directory(apps / "vantor") ? apps / "vantor" / "vantor"
                                                          : apps / "vantor";
}

// Runs `args` as a process, once an iteration: its whole time as median_ms, and from start to
// its log line of the first frame shown as first_frame_ms.
void timeProcess(benchmark::State& state, std::vector<std::string> args) {
    if (!std::filesystem::exists(args.front())) {
        state.SkipWithError(("not built: " + args.front()).c_str());
        return;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<double> runs, firstFrames;
    for (auto _ : state) {
        int log[2];
        if (pipe(log) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, log[1], 2);
        posix_spawn_file_actions_addclose(&files, log[0]);
        auto start = Clock::now();
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        close(log[1]);
        if (spawned != 0) {
            close(log[0]);
            state.SkipWithError("cannot start the program");
            return;
        }
        // The log, read as it comes, until the program closes it.
        std::string text;
        double firstFrame = 0;
        char buffer[4096];
        for (ssize_t n; (n = read(log[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, size_t(n));
            if (firstFrame == 0 && text.find(kFirstFrameLine) != std::string::npos)
                firstFrame = millisecondsSince(start);
        }
        close(log[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double ms = millisecondsSince(start);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || firstFrame == 0) {
            state.SkipWithError(("the program failed: " + text).c_str());
            return;
        }
        runs.push_back(ms);
        firstFrames.push_back(firstFrame);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = median(runs);
    state.counters["first_frame_ms"] = median(firstFrames);
    state.counters["min_first_frame_ms"] =
        *std::min_element(firstFrames.begin(), firstFrames.end());
    state.counters["max_first_frame_ms"] =
        *std::max_element(firstFrames.begin(), firstFrames.end());
}

// A whole `vantor` process: start, window, title scene, one frame shown, exit. The first run
// makes what later starts find made.
void BM_FirstTitleFrameProcess(benchmark::State& state) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vantor-bench-start";
    std::filesystem::create_directories(dir);
    timeProcess(
        state, {vantorProgram().string(), "--data", dir.string(), "--scene", "1", "--frames", "1"});
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstTitleFrameProcess)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The floor of that: a process that opens the same window and context and shows one empty frame.
void BM_EmptyProgramProcess(benchmark::State& state) {
    timeProcess(state, {selfProgram().string(), kEmptyProgramArg});
}
BENCHMARK(BM_EmptyProgramProcess)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No display needed: the software renderer draws into an EGL pbuffer; no sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc == 2 && std::string(argv[1]) == kEmptyProgramArg) return runEmptyProgram();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
