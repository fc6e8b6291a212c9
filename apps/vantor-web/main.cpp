// vantor in the browser: the game on the page's canvas, its saved data in IndexedDB (mounted at
// /data by the page before this runs), the leaderboard over fetch at the page's origin.

#include <emscripten.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AppScenes.h"
#include "CommandLine.h"
#include "FetchBackendClient.h"
#include "WebApp.h"
#include "PageProbe.h"
#include "WebPlatform.h"
#include "ads/HouseVideoProvider.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SavedDataAtStart.h"
#include "game/shell/pauser.h"

extern "C" {
void vantor_sync_saves();
double vantor_saved_data_stamp(const char* folder, const char* file);
void vantor_watch_page_hide();
void vantor_log_line(const char* level, const char* text);
}

// The page address's setting `name` (`scene`, `seed`) into `out`: false without one.
EM_JS(bool, vantor_page_setting, (const char* name, char* out, int size), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return false;
    stringToUTF8(value, out, size);
    return true;
});

namespace {

const std::filesystem::path kDataDir = "/data";
constexpr const char* kPrefsFile = "prefs.sqlite";

// Everything the page keeps alive after main() returns.
struct Game {
    engine::World world;
    std::unique_ptr<ads::HouseVideoProvider> videos;
    std::unique_ptr<webfront::FetchBackendClient> online;
    std::unique_ptr<webfront::WebApp> app;
    double savedAt = 0;  // vantor_saved_data_stamp's value at the last sync

    explicit Game(engine::WorldSettings settings) : world(settings) {}
};

Game* game = nullptr;

std::uint64_t randomSeed() {
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}

// The newest change to the saved data in memory (page.js says how it is read).
double lastChange() {
    return vantor_saved_data_stamp(kDataDir.c_str(), (kDataDir / kPrefsFile).c_str());
}

// The IndexedDB copy follows each save the game makes (at its save points).
void syncWhenChanged() {
    const double changed = lastChange();
    if (changed == game->savedAt) return;
    game->savedAt = changed;
    vantor_sync_saves();
}

// The page address's settings that the desktop takes on its command line, read by the desktop's
// parser: the start scene and the seed of the game's random numbers (a fixed one repeats a
// run, as the benchmark's does). A bad value keeps what the page had; the lines to log say so.
std::vector<std::string> readPageSettings(vantor::app::Options& options) {
    struct Setting {
        const char* name;
        const char* fallback;
    };
    std::vector<std::string> problems;
    for (const Setting& setting : {Setting{"scene", "starting at scene 0"},
                                   Setting{"seed", "playing with a random seed"}}) {
        char raw[64] = {};
        if (!vantor_page_setting(setting.name, raw, sizeof raw)) continue;
        const std::string name = setting.name, value = raw;
        vantor::app::Options parsed = options;
        const std::string problem = vantor::app::parseCommandLine({"--" + name, value}, parsed);
        if (problem.empty()) options = parsed;
        else problems.push_back("vantor: ?" + name + "=" + value + ": " + problem + "; " + setting.fallback);
    }
    return problems;
}

void goToBackground() {
    game->world.prefs().save();
    vantor::pauseRunningGame(game->world);
    syncWhenChanged();
}

}  // namespace

extern "C" {

// The page's hooks (boot.js turns them into window.vantor).
EMSCRIPTEN_KEEPALIVE const char* vantor_scene() {
    static std::string name;
    name = game ? game->world.activeSceneName() : "";
    return name.c_str();
}

EMSCRIPTEN_KEEPALIVE int vantor_gold() {
    return game ? game->world.prefs().getInt(vantor::keys::gold) : 0;
}

EMSCRIPTEN_KEEPALIVE int vantor_title_scene_is(const char* name) {
    return std::string(name) == vantor::titleSceneName ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double vantor_run_frames(int count) {
    return game && game->app ? game->app->runFrames(count) : 0;
}

EMSCRIPTEN_KEEPALIVE void vantor_page_hidden() {
    if (game) goToBackground();
}

}  // extern "C"

int main() {
    vantor::app::Options options;
    engine::WorldSettings settings;
    // Read before the world, which takes the seed; their problems are logged once it logs.
    const std::vector<std::string> problems = readPageSettings(options);
    settings.seed = options.seed ? *options.seed : randomSeed();
    game = new Game(settings);
    engine::World& world = game->world;
    world.log().addSink([](const engine::LogLine& line) {
        vantor_log_line(engine::toString(line.level), line.text.c_str());
    });
    for (const std::string& problem : problems) world.log().warning(problem);
    world.usePreferences(std::make_unique<engine::PreferenceStore>(world.log(), kDataDir / kPrefsFile));
    vantor::prepareSavedData(world.prefs(), world.log(), options.scene);
    world.usePlatform(std::make_unique<webfront::WebPlatform>(kDataDir, world.log()));
    game->videos = std::make_unique<ads::HouseVideoProvider>(world, ads::HouseVideoSettings{});
    game->online = std::make_unique<webfront::FetchBackendClient>("", world.mainThread());
    vantor::app::registerAppScenes(world, options, game->videos.get(), game->online.get());
    if (!world.hasScene(options.scene)) {
        world.log().warning("vantor: there is no scene with build index " + std::to_string(options.scene) +
                         "; starting at scene 0");
        options.scene = 0;
    }

    game->app = std::make_unique<webfront::WebApp>(world);
    webfront::exposeToPage(world, "#canvas");
    webfront::WebAppSettings appSettings;
    appSettings.fontPath = vantor::app::fontPath();
    std::string problem;
    if (!game->app->open(appSettings, problem)) {
        world.log().error("vantor: " + problem);
        return 1;
    }
    world.loadSceneNow(options.scene);
    game->app->setOnBackground(goToBackground);
    game->app->setAfterFrame(syncWhenChanged);
    vantor_watch_page_hide();
    game->savedAt = lastChange();
    game->app->run();
    return 0;
}
