#pragma once
// A world with every registered scene, a preference file in a fresh folder, a recording
// platform and a headless runner: the app as the player meets it, without a window.

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/scenes/Scenes.h"
#include "headless/HeadlessRunner.h"
#include "tests/support/TempDir.h"

namespace shelltest {

class ShellWorld {
public:
    ShellWorld() {
        world.usePreferences(std::make_unique<engine::PreferenceStore>(world.log(), prefsFile()));
        auto recording = std::make_unique<engine::RecordingPlatform>();
        platform = recording.get();
        world.usePlatform(std::move(recording));
        vantor::registerScenes(world);
        runner.setScreenSize(1080, 1920);
        // An installation whose first-run set-up has already run, so the title menu leaves the
        // values a test presets alone.
        world.prefs().setInt(vantor::keys::firstGame, 1);
    }

    std::filesystem::path prefsFile() const { return dir.path() / "prefs.sqlite"; }

    // What a fresh store reading the file finds: what was saved, not what is in memory.
    std::unique_ptr<engine::PreferenceStore> reopen() {
        return std::make_unique<engine::PreferenceStore>(world.log(), prefsFile());
    }

    engine::Object& named(const std::string& name) {
        engine::Object* o = world.findByName(name);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    engine::Button& button(const std::string& name) {
        auto* b = named(name).get<engine::Button>();
        if (!b) throw std::runtime_error(name + " is no button");
        return *b;
    }
    // Presses the button on screen, as a player would (false when something covers it).
    bool press(const std::string& name) { return runner.click(button(name)); }

    testsupport::TempDir dir;
    engine::World world;
    engine::RecordingPlatform* platform = nullptr;
    headless::HeadlessRunner runner{world};
};

}  // namespace shelltest
