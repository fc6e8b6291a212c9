// vantor: the game in a desktop window.

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "AppScenes.h"
#include "CommandLine.h"
#include "DataFolder.h"
#include "ads/HouseVideoProvider.h"
#include "backend/HttpBackendClient.h"
#include "backend/InProcessBackendClient.h"
#include "engine/BrokenPipes.h"
#include "engine/DataFolderLock.h"
#include "engine/MadeDataCache.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/assets/Sprites.h"
#include "game/shell/SavedDataAtStart.h"
#include "game/shell/pauser.h"
#include "sdlfront/App.h"
#include "sdlfront/Paths.h"

namespace {

using vantor::app::Options;

void printLog(const engine::LogLine& line) {
    std::fprintf(stderr, "[%s] %s\n", engine::toString(line.level), line.text.c_str());
}

std::filesystem::path dataFolder(const Options& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    std::string pref = sdlfront::preferencePath("Vantor", "Vantor");
    return pref.empty() ? std::filesystem::path("vantor-data") : std::filesystem::path(pref);
}

std::uint64_t seedOf(const Options& options) {
    if (options.seed) return *options.seed;
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}

void explainNoDisplay(const std::string& program) {
    std::cerr << "There is no display to open the game's window on.\n"
                 "Run it in a desktop session, or under a virtual X server:\n"
                 "  xvfb-run -a "
              << program
              << "\n"
                 "or render frames without any display:\n"
                 "  SDL_VIDEODRIVER=offscreen "
              << program << " --screenshot shot.png --frames 60\n";
}

// What the program reads from the disk before its first frame, made apart from the world, so
// that a helper thread can make it while the window is made: the saved data (read, checked and
// repaired), the platform's files, and the online service, a shared one over HTTP when
// --backend names it, else the service itself on a file in the data folder, so the game plays
// fully with nothing to configure. Its makers only log, and keep the queue for later.
struct OpenedData {
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<engine::DesktopPlatform> platform;
    std::unique_ptr<backend::BackendClient> online;
};

OpenedData openData(const Options& options, const std::filesystem::path& data, engine::Log& log,
                    engine::MainThreadQueue& queue) {
    OpenedData opened;
    opened.prefs = std::make_unique<engine::PreferenceStore>(log, data / "prefs.sqlite");
    vantor::prepareSavedData(*opened.prefs, log, options.scene);
    opened.platform = std::make_unique<engine::DesktopPlatform>(data, log);
    if (options.backendUrl.empty())
        opened.online =
            std::make_unique<backend::InProcessBackendClient>(data / "online.sqlite", queue);
    else
        opened.online = std::make_unique<backend::HttpBackendClient>(options.backendUrl, queue);
    return opened;
}

// The program only ends well once the saved data is on disk; the store has logged why not.
bool savedAtExit(engine::PreferenceStore& prefs) {
    if (prefs.save()) return true;
    std::cerr << "vantor: the saved data could not be written to '" << prefs.file().string()
              << "'\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // One heap for every thread: the renderer's and the asset makers' threads would each get a
    // heap of their own, kept for the whole run, a few megabytes of private memory in all.
    mallopt(M_ARENA_MAX, 1);
    engine::ignoreBrokenPipes();
    Options options;
    std::string problem =
        vantor::app::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!problem.empty()) {
        std::cerr << "vantor: " << problem << "\n" << vantor::app::usage();
        return 2;
    }
    if (options.help) {
        std::cout << vantor::app::usage();
        return 0;
    }
    if (!engine::isWebAddress(options.privacyUrl) || options.privacyUrl.rfind("https://", 0) != 0) {
        std::cerr << "vantor: --privacy-url needs an https address, not '" << options.privacyUrl
                  << "'\n";
        return 2;
    }

    if (!options.dataDir.empty()) {
        std::string unusable = vantor::apps::prepareDataFolder(options.dataDir);
        if (!unusable.empty()) {
            std::cerr << "vantor: " << unusable << "\n";
            return 2;
        }
    }
    // One process at a time per data folder, or the last one to save wins.
    engine::DataFolderLock folderLock(dataFolder(options));
    if (!folderLock.held()) std::cerr << "vantor: " << folderLock.problem() << "\n";
    if (folderLock.inUse() || folderLock.readOnly()) return 2;

    engine::WorldSettings worldSettings;
    worldSettings.seed = seedOf(options);
    engine::World world(worldSettings);
    world.log().addSink(printLog);
    std::filesystem::path data = dataFolder(options);
    // The sprites painted in code and the linked shader programs are read back on later starts
    // of this same build.
    auto kept = std::make_shared<engine::MadeDataCache>(data / "cache", engine::programBuildId());
    vantor::assets::keepSpritesIn(kept);
    // The rewarded-video service: the house video, made before the scenes that use it and gone
    // after them (it is destroyed before the world).
    ads::HouseVideoSettings videoSettings;
    if (options.videoMode == "fails") videoSettings.mode = ads::HouseVideoMode::fails;
    if (options.videoMode == "unready") videoSettings.mode = ads::HouseVideoMode::neverReady;
    ads::HouseVideoProvider videos(world, videoSettings);
    std::unique_ptr<backend::BackendClient> online;

    sdlfront::App app(world);
    // The saved data and the files are opened by a helper while this thread makes the window
    // (after the display is connected: that waits on the display server, which needs a core).
    const bool videoStarted = app.startVideo();
    OpenedData opened;
    std::jthread opening([&] { opened = openData(options, data, world.log(), world.mainThread()); });
    sdlfront::AppSettings settings;
    settings.title = "Vantor";
    settings.width = options.width;
    settings.height = options.height;
    settings.fullscreen = options.fullscreen;
    settings.fontPath = vantor::app::fontPath();
    bool screenshot = !options.screenshot.empty();
    settings.hidden = screenshot;
    settings.vsync = !screenshot;
    settings.frameRate = options.fps;
    settings.needsDisplay = !screenshot;
    settings.keptPrograms = kept;
    const bool windowOpen = videoStarted && app.open(settings);
    opening.join();
    world.usePreferences(std::move(opened.prefs));
    engine::DesktopPlatform* desktop = opened.platform.get();
    world.usePlatform(std::move(opened.platform));
    online = std::move(opened.online);
    if (!windowOpen) {
        std::cerr << "vantor: " << app.error() << "\n";
        explainNoDisplay(argv[0]);
        return 1;
    }
    vantor::app::registerAppScenes(world, options, &videos, online.get());
    if (!world.hasScene(options.scene)) {
        std::cerr << "vantor: there is no scene with build index " << options.scene << "\n";
        return 2;
    }
    world.loadSceneNow(options.scene);

    if (screenshot) {
        app.renderFrames(options.frames);
        bool written = app.screenshot(options.screenshot);
        if (!written) std::cerr << "vantor: " << app.error() << "\n";
        bool saved = savedAtExit(world.prefs());
        return written && saved ? 0 : 1;
    }
    // A few frames shown in the window, then the end: how long the start takes, as a player
    // sees it (bench_frame_time).
    if (options.frames > 0) {
        app.renderFrames(options.frames);
        return savedAtExit(world.prefs()) ? 0 : 1;
    }
    app.setQuitCheck([desktop] { return desktop->quitRequested(); });
    // What was earned since the last save point survives the app being closed from outside, and
    // a game left in the background waits, paused, with its pause menu up.
    app.setOnBackground([&world] {
        world.prefs().save();
        vantor::pauseRunningGame(world);
    });
    // Closing the window and the quit after a data reset both end here.
    app.run();
    return savedAtExit(world.prefs()) ? 0 : 1;
}
