// The game scene's animators: the character's idle event picks idle variants, and every enemy
// carries the enemy rig with its hop flag following the hop.

#include <gtest/gtest.h>

#include <map>

#include "engine/Animator.h"
#include "engine/World.h"
#include "game/actors/enemyController.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/Playfield.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"
#include "headless/HeadlessRunner.h"

namespace vantor {
namespace {

class GameSceneAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        firstRunSetup(world.prefs());
        world.prefs().setInt("TutorialStep", 1);
        registerScenes(world);
        ASSERT_TRUE(world.loadSceneNow(sceneIndex::game));
    }

    engine::Animator& characterAnimator() {
        engine::Object* player = world.findWithTag("Player");
        EXPECT_NE(player, nullptr);
        return *player->get<engine::Animator>();
    }

    engine::World world;
    headless::HeadlessRunner runner{world};
};

// One draw in 200 for each of the six variants, plain breathing (-1) otherwise.
TEST_F(GameSceneAnimation, IdleFinishedPicksIdleVariantsByTheDrawRules) {
    runner.runFrames(1);
    engine::Animator& animator = characterAnimator();
    constexpr int kCycles = 20000;
    std::map<int, int> picks;
    for (int i = 0; i < kCycles; ++i) {
        animator.fireEvent("IdleFinished");
        ++picks[animator.getInt("idleSelect")];
    }
    for (const auto& [variant, count] : picks) {
        EXPECT_GE(variant, -1);
        EXPECT_LE(variant, 5);
    }
    EXPECT_GT(picks[-1], kCycles * 95 / 100);
    // 100 expected of each; far outside 40..180 means the draw rules are off.
    for (int variant = 0; variant <= 5; ++variant) {
        EXPECT_GT(picks[variant], 40) << "variant " << variant;
        EXPECT_LT(picks[variant], 180) << "variant " << variant;
    }
}

TEST_F(GameSceneAnimation, OtherEventsLeaveTheIdleVariantAlone) {
    runner.runFrames(1);
    engine::Animator& animator = characterAnimator();
    animator.setInt("idleSelect", 3);
    for (int i = 0; i < 500; ++i) animator.fireEvent("Landed");
    EXPECT_EQ(animator.getInt("idleSelect"), 3);
}

// Every kind carries the enemy rig; its "jumping" flag is up while the move is under way and
// down again once the enemy rests on a block.
TEST_F(GameSceneAnimation, EnemiesShowTheirHopsOnTheEnemyRig) {
    GameController& gc = *world.findComponent<GameController>();
    gc.setEnabled(false);  // no spawning or level flow: only the enemies placed here act
    for (const engine::TemplateRef& kind :
         {gc.scene.enemy1, gc.scene.enemy2, gc.scene.enemy3, gc.scene.enemy4, gc.scene.enemy5}) {
        engine::Vec3 c = playfield::blockCentre(8);
        engine::Object& enemy =
            world.spawn(*kind, {c.x, enemyController::kRestHeight, c.z}, kind->rotation);
        auto* animator = enemy.get<engine::Animator>();
        ASSERT_NE(animator, nullptr) << enemy.name();
        EXPECT_EQ(animator->rig, "enemy");
        auto* controller = enemy.get<enemyController>();
        bool sawMove = false, flagFollowed = true;
        for (int i = 0; i < 200 && !enemy.destroyed(); ++i) {
            runner.runFrames(1);
            if (enemy.destroyed()) break;
            sawMove = sawMove || controller->jumping;
            flagFollowed = flagFollowed && animator->getBool("jumping") == controller->jumping;
        }
        EXPECT_TRUE(sawMove) << enemy.name();
        EXPECT_TRUE(flagFollowed) << enemy.name();
        if (!enemy.destroyed()) enemy.destroy();
        runner.runFrames(1);
    }
}

}  // namespace
}  // namespace vantor
