/*
 * Drives scene changes through the loader and restarter components and checks which scene opens,
 * in which game mode, and what has reached the disk. A call on a component only asks for the load;
 * the next world.frame carries it out, so the tests run a frame before they look at the new scene.
 * The mode lives in a holder that outlasts the scene that made it, while the preferences are kept
 * in a temporary file that a second store can read back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/World.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/loadScene.h"
#include "game/shell/restartGameMode.h"
#include "game/shell/titleMenuDataSender.h"
#include "tests/support/TempDir.h"

namespace vantor {
namespace {

// Four bare scenes; the title scene holds the mode holder and a scene loader, the game scene
// a loader and a restarter.
class SceneShell : public ::testing::Test {
protected:
    void SetUp() override {
        // The file-backed store goes in before any scene loads. The title comes first because it
        // is the only scene that creates the mode holder, which the other scenes and mode() rely
        // on.
        world.usePreferences(std::make_unique<engine::PreferenceStore>(world.log(), prefsFile));
        world.registerScene(sceneIndex::splash, "splash", [](engine::World&) {});
        world.registerScene(sceneIndex::title, "title", [](engine::World& w) {
            w.create("mode holder", [](engine::Object& o) { o.add<titleMenuDataSender>(); });
            w.create("buttons", [](engine::Object& o) { o.add<loadScene>(); });
        });
        world.registerScene(sceneIndex::tutorial, "tutorial", [](engine::World& w) {
            w.create("buttons", [](engine::Object& o) { o.add<loadScene>(); });
        });
        world.registerScene(sceneIndex::game, "game", [](engine::World& w) {
            w.create("buttons", [](engine::Object& o) {
                o.add<loadScene>();
                o.add<restartGameMode>();
            });
        });
        ASSERT_TRUE(world.loadSceneNow(sceneIndex::title));
    }

    // The current scene must hold a T. Fetch it anew after each load, since the objects of the old
    // scene are destroyed with it.
    template <class T>
    T& button() {
        T* t = world.findComponent<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
    int holderCount() const {
        return static_cast<int>(world.findComponents<titleMenuDataSender>().size());
    }
    GameMode mode() const { return titleMenuDataSender::Instance(world)->currentGameMode; }

    // The order matters: prefsFile is built from dir, and as members are destroyed in reverse, the
    // world lets go of its store before the directory goes.
    testsupport::TempDir dir;
    std::filesystem::path prefsFile = dir.path() / "prefs.db";
    engine::World world;
};

TEST_F(SceneShell, HolderStartsInTheEndlessMode) {
    ASSERT_NE(titleMenuDataSender::Instance(world), nullptr);
    EXPECT_EQ(mode(), GameMode::defaultMode);
}

TEST_F(SceneShell, EnteringTheTitleSceneAgainKeepsOneHolderAndItsMode) {
    // Differs from the starting mode, so a fresh holder that took the old one's place would be
    // noticed.
    titleMenuDataSender::Instance(world)->currentGameMode = GameMode::levelMode;
    button<loadScene>().LoadByIndex(sceneIndex::game);
    world.frame(0.02);
    ASSERT_EQ(world.activeSceneIndex(), sceneIndex::game);
    EXPECT_EQ(holderCount(), 1);

    button<loadScene>().LoadByIndex(sceneIndex::title);
    world.frame(0.02);
    ASSERT_EQ(world.activeSceneIndex(), sceneIndex::title);
    EXPECT_EQ(holderCount(), 1);
    EXPECT_EQ(mode(), GameMode::levelMode);
}

TEST_F(SceneShell, EveryLoadSavesThePreferenceStoreFirst) {
    struct Case {
        const char* name;
        void (*press)(loadScene&);
    };
    int value = 0;
    for (Case c : {Case{"LoadByIndex", [](loadScene& l) { l.LoadByIndex(sceneIndex::title); }},
                   Case{"LoadIfTutorial", [](loadScene& l) { l.LoadIfTutorial(); }},
                   Case{"LoadDefaultMode", [](loadScene& l) { l.LoadDefaultMode(); }}}) {
        // The value rises with each case, so a save left by an earlier one cannot satisfy the
        // check.
        world.prefs().setInt("gold", ++value);
        c.press(button<loadScene>());
        // Read back before the frame runs, which proves that the call itself saves and not the
        // load that follows.
        engine::PreferenceStore onDisk(world.log(), prefsFile);
        EXPECT_EQ(onDisk.getInt("gold"), value) << c.name;
        world.frame(0.02);
    }
}

TEST_F(SceneShell, LoadIfTutorialOpensTheTutorialUntilItIsComplete) {
    titleMenuDataSender::Instance(world)->currentGameMode = GameMode::defaultMode;
    button<loadScene>().LoadIfTutorial();
    world.frame(0.02);
    EXPECT_EQ(world.activeSceneIndex(), sceneIndex::tutorial);
    EXPECT_EQ(mode(), GameMode::defaultMode);

    // The mode changes only when the game scene is chosen; both trips to the tutorial leave it
    // alone.
    world.prefs().setInt("tutComplete", 2);  // anything but 1 is not complete
    button<loadScene>().LoadIfTutorial();
    world.frame(0.02);
    EXPECT_EQ(world.activeSceneIndex(), sceneIndex::tutorial);

    world.prefs().setInt("tutComplete", 1);
    button<loadScene>().LoadIfTutorial();
    world.frame(0.02);
    EXPECT_EQ(world.activeSceneIndex(), sceneIndex::game);
    EXPECT_EQ(mode(), GameMode::levelMode);
}

TEST_F(SceneShell, LoadDefaultModeSetsTheEndlessMode) {
    titleMenuDataSender::Instance(world)->currentGameMode = GameMode::levelMode;
    button<loadScene>().LoadDefaultMode();
    world.frame(0.02);
    EXPECT_EQ(world.activeSceneIndex(), sceneIndex::game);
    EXPECT_EQ(mode(), GameMode::defaultMode);
}

TEST_F(SceneShell, RestartReloadsTheGameSceneInTheSameMode) {
    world.prefs().setInt("tutComplete", 1);
    button<loadScene>().LoadIfTutorial();
    world.frame(0.02);
    // The scene index is the same before and after a restart, so the reload is shown by this
    // object dying and another taking its name.
    engine::Ref<engine::Object> firstButtons = world.findByName("buttons");

    button<restartGameMode>().restartScene();
    world.frame(0.02);
    EXPECT_EQ(world.activeSceneIndex(), sceneIndex::game);
    EXPECT_FALSE(firstButtons.alive());
    EXPECT_NE(world.findByName("buttons"), nullptr);
    EXPECT_EQ(mode(), GameMode::levelMode);
}

}  // namespace
}  // namespace vantor
