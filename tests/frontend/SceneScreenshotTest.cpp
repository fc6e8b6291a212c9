// A screenshot of every scene of the app, as the player first sees it, in the build folder.

#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "game/assets/Sprites.h"
#include "game/data/FirstRunSetup.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"

namespace {

using namespace frontend_test;

// Pairs a scene with the picture it is written to, and one test body runs once for each pair: it
// starts the app with the game's font, registers the scenes, loads the one asked for by its index,
// lets it run, then writes and examines the picture.
struct SceneShot {
    int buildIndex;
    const char* file;
};

class SceneScreenshot : public ::testing::TestWithParam<SceneShot> {};

TEST_P(SceneScreenshot, IsDrawnAndWritten) {
    sdlfront::TestAppOptions options;
    options.fontPath = vantor::assets::fontPath();
    sdlfront::TestApp app(options);
    ASSERT_TRUE(app.ok()) << app.error();
    vantor::firstRunSetup(app.world().prefs());
    vantor::registerScenes(app.world());
    vantor::registerShellScenes(app.world());
    ASSERT_TRUE(app.world().loadSceneNow(GetParam().buildIndex));
    app.frames(45);
    // A scene that moved on by itself within the 45 frames would leave a picture of another scene
    // under this name.
    EXPECT_EQ(app.world().activeSceneIndex(), GetParam().buildIndex) << "still in the scene";
    EXPECT_TRUE(app.screenshot(screenshotDir() / GetParam().file));
    // Something is drawn: the picture is far from one flat colour.
    sdlfront::FrameImage frame = app.capture();
    float lo = 1, hi = 0;
    for (int y = 0; y < frame.height; y += 8)
        for (int x = 0; x < frame.width; x += 8) {
            float b = brightness(frame.at(x, y));
            lo = std::min(lo, b);
            hi = std::max(hi, b);
        }
    EXPECT_GT(hi - lo, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneScreenshot,
    ::testing::Values(SceneShot{vantor::sceneIndex::splash, "scene-0-splash.png"},
                      SceneShot{vantor::sceneIndex::title, "scene-1-title.png"},
                      SceneShot{vantor::sceneIndex::tutorial, "scene-2-tutorial.png"},
                      SceneShot{vantor::sceneIndex::game, "scene-3-game.png"},
                      SceneShot{vantor::sceneIndex::store, "scene-4-store.png"}),
    [](const auto& shot) {
        // Eight characters are dropped in front and four at the end: of 17 characters, 17 - 12
        // leaves 5. A two-digit scene number would leave a dash in front, which googletest does
        // not accept in a test name.
        std::string name = shot.param.file;  // "scene-1-title.png" -> "title"
        return name.substr(8, name.size() - 12);
    });

}  // namespace
