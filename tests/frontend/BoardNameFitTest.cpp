// Every name the game can make up fits on one line of its leaderboard row at every window
// size: measured with the game's own font at the size the row's label draws it, against the
// width the label wraps at, by the renderer's own text rasteriser.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FrontendTestSupport.h"
#include "TextCache.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "game/assets/Sprites.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/online/LeaderboardTableItem.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/startMenuController.h"
#include "tests/support/ScriptedBackend.h"

namespace {

using namespace frontend_test;

class BoardNameFit : public ::testing::TestWithParam<WindowSize> {};

TEST_P(BoardNameFit, EveryMadeUpNameFitsItsRow) {
    sdlfront::TestAppOptions options = sized(GetParam());
    options.fontPath = vantor::assets::fontPath();
    sdlfront::TestApp app(options);
    ASSERT_TRUE(app.ok()) << app.error();
    engine::World& world = app.world();
    vantor::firstRunSetup(world.prefs());
    vantor::registerScenes(world);
    testsupport::ScriptedBackend service{world};
    vantor::ShellSettings settings;
    settings.backendClient = &service;
    vantor::registerShellScenes(world, settings);
    service.addPlayer("SkyHopper", 1250400);
    ASSERT_TRUE(world.loadSceneNow(vantor::sceneIndex::title));
    app.frames(60);
    ASSERT_TRUE(app.tapUi("Leaderboard Button"));
    app.frames(10);

    vantor::LeaderboardTableItem* row = nullptr;
    for (auto* item : world.findComponents<vantor::LeaderboardTableItem>())
        if (item->object().name() != "Leaderboard Row Template") row = item;
    ASSERT_NE(row, nullptr);
    const engine::Text& label = *row->userText;
    const auto& rect = *label.get<engine::UiRect>();
    // As the renderer sizes and wraps the label.
    int pixels = int(std::lround(label.fontSize * rect.pixelScale(app.width(), app.height())));
    int wrapAt = int(std::floor(rect.pixelRect(app.width(), app.height()).width));

    sdlfront::TextCache text;
    std::string error;
    ASSERT_TRUE(text.open(vantor::assets::fontPath(), error)) << error;
    int widest = 0;
    std::string widestName;
    for (const char* prefix : vantor::startMenuController::usernamePrefix)
        for (const char* suffix : vantor::startMenuController::usernameSuffix) {
            // Every digit is as wide as any other: the largest number is the widest.
            std::string name = std::string(prefix) + suffix + "9998";
            int w = text.measure(name, pixels, label.bold);
            if (w > widest) widest = w, widestName = name;
        }
    EXPECT_LE(widest, wrapAt) << widestName << " at " << pixels << " px";
}

INSTANTIATE_TEST_SUITE_P(Windows, BoardNameFit, ::testing::ValuesIn(kScreenSizes),
                         [](const auto& param) { return sizeName(param.param); });

}  // namespace
