/*
 * Loads the title scene in a test world and checks what the visit leaves in the preference store.
 * Each test prepares the preferences first, then loads the scene and runs one frame before it
 * reads anything back. The three starting points are an empty store, a store wiped between two
 * visits, and saved progress under a mark that is not valid.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/data/PrefKeys.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/startMenuController.h"
#include "tests/game/ShellSceneFixture.h"

namespace shelltest {
namespace {

namespace keys = vantor::keys;
namespace sceneIndex = vantor::sceneIndex;

TEST(StartMenu, FreshInstallGetsTheFirstRunValuesOnce) {
    ShellWorld app;
    app.world.prefs().deleteAll();  // a fresh install
    engine::LogCapture log(app.world.log());
    // Starts from 0 so that the check for 1 below proves the title scene sets the time running
    // again.
    app.world.setTimeScale(0);  // a game left paused
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();

    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Title Scene loaded"));
    // An empty store is an ordinary first run, so it must not be reported as damage.
    EXPECT_FALSE(log.mentions(engine::LogLevel::Warning, "gets the first-run set-up"));
    EXPECT_EQ(app.world.timeScale(), 1);
    auto& prefs = app.world.prefs();
    EXPECT_EQ(prefs.getInt(keys::firstGame), 1);
    EXPECT_EQ(prefs.getInt(keys::lives), 3);
    EXPECT_EQ(prefs.getInt(keys::volume), 1);
    auto* menu = app.world.findComponent<vantor::startMenuController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isFirstGame);

    // Later visits keep what the player has earned.
    prefs.setInt(keys::lives, 7);
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();
    EXPECT_EQ(prefs.getInt(keys::lives), 7);
    // Looked up afresh instead of using the pointer taken before the second load.
    menu = app.world.findComponent<vantor::startMenuController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isFirstGame);
}

TEST(StartMenu, AWipeRunsTheSetUpAgainAtTheNextTitle) {
    ShellWorld app;
    // 5 differs from the first-run value, so the 3 at the end can only come from the set-up.
    app.world.prefs().setInt(keys::lives, 5);
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();
    app.world.prefs().deleteAll();
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();
    EXPECT_EQ(app.world.prefs().getInt(keys::firstGame), 1);
    EXPECT_EQ(app.world.prefs().getInt(keys::lives), 3);
}

// A damaged mark over a player's progress still runs the set-up, but only once the file as it
// was has been copied aside.
TEST(StartMenu, ProgressUnderADamagedMarkIsCopiedAsideBeforeTheSetUp) {
    ShellWorld app;
    auto& prefs = app.world.prefs();
    prefs.setInt(keys::gold, 1521);
    prefs.setInt(keys::firstGame, 2);
    // Saved to disk first, because the copy checked below is made from the file.
    ASSERT_TRUE(prefs.save());
    engine::LogCapture log(app.world.log());
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.runner.frame();

    EXPECT_EQ(prefs.getInt(keys::gold), 0);
    const auto copy = app.prefsFile().string() + ".before-first-run-1";
    EXPECT_TRUE(log.mentions(engine::LogLevel::Warning, "kept as " + copy));
    // Opens the copy as a store of its own: it still holds 1521 while the live store reads 0.
    EXPECT_EQ(engine::PreferenceStore(app.world.log(), copy).getInt(keys::gold), 1521);
}

}  // namespace
}  // namespace shelltest
