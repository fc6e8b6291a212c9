// Frame time of the game scene drawn by the SDL front end at 540 x 960 with Mesa's software
// renderer, and the time from start to the first drawn title frame (splash skipped): in this
// process, and for a fresh `vantor --scene 1 --frames 1 --screenshot` process.
// Goals: 60 frames per second or better; the first title frame within 300 ms.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/data/FirstRunSetup.h"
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

// One frame of the running game scene: events, world frame, drawing, present. The argument
// picks the edge smoothing: 0 none, 1 FXAA (the app's default), 2 4x multisampling.
void BM_GameSceneFrame(benchmark::State& state) {
    sdlfront::TestAppOptions options;
    options.antialiasing = sdlfront::Antialiasing(state.range(0));
    options.hidden = false;  // present every frame, as the game does
    sdlfront::TestApp app(options);
    if (!app.ok()) {
        state.SkipWithError(app.error().c_str());
        return;
    }
    startScene(app, vantor::sceneIndex::game);
    app.frames(60);  // past the first uploads and text renders
    std::vector<double> frames;
    for (auto _ : state) {
        auto start = Clock::now();
        app.frames(1);
        double ms = millisecondsSince(start);
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    double mid = median(frames);
    state.counters["median_ms"] = mid;
    state.counters["fps"] = mid > 0 ? 1000 / mid : 0;
}
BENCHMARK(BM_GameSceneFrame)
    ->Arg(int(sdlfront::Antialiasing::Fxaa))
    ->Arg(int(sdlfront::Antialiasing::Multisample))
    ->Arg(int(sdlfront::Antialiasing::None))
    ->UseManualTime()
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

std::filesystem::path vantorProgram() {
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::path apps = self.parent_path().parent_path() / "apps";
    return std::filesystem::is_directory(apps / "vantor") ? apps / "vantor" / "vantor"
                                                          : apps / "vantor";
}

// A whole `vantor` process: start, window, title scene, one frame, PNG written, exit.
void BM_FirstTitleFrameProcess(benchmark::State& state) {
    std::filesystem::path program = vantorProgram();
    if (!std::filesystem::exists(program)) {
        state.SkipWithError("the vantor program is not built");
        return;
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "vantor-bench-start";
    std::filesystem::create_directories(dir);
    std::vector<std::string> args{program.string(),
                                  "--data",
                                  dir.string(),
                                  "--scene",
                                  "1",
                                  "--frames",
                                  "1",
                                  "--screenshot",
                                  (dir / "title.png").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<double> runs;
    for (auto _ : state) {
        auto start = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start vantor");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        double ms = millisecondsSince(start);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("vantor failed");
            return;
        }
        runs.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["median_ms"] = median(runs);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FirstTitleFrameProcess)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // No display needed: the software renderer draws into an EGL pbuffer; no sound device.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
