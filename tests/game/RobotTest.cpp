// The robot ally: its headings (with the bottom-row exceptions), the target it picks, its hops,
// a target that dies first, an empty field, and the blast: its radius and the gold it pays.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ActorTestScene.h"
#include "engine/Log.h"
#include "game/actors/robo3controller.h"
#include "game/scenes/PickupTemplates.h"

namespace {

using engine::Vec3;
using vantor::robo3controller;

TEST(Robot, HeadsForItsTargetAndNeverDownOffTheBottomRow) {
    struct Case {
        float diffX, diffZ, z;
        const char* label;
        float heading;
    };
    const Case cases[] = {
        {1, -1, 1, "tl", -45},      {-1, -1, 1, "tr", 45},  {1, 1, 1, "bl", -135},
        {-1, 1, 1, "br", 135},      {0, 0, 1, "tl", -45},   {0, -2, 1, "tl", -45},
        {-2, 0, 1, "tr", 45},       {2, 0, 1, "tl", -45},   {0, 2, 1, "bl", -135},
        {1, 1, -1, "bl", -45},      {-1, 1, -1, "br", 45},  {1, 1, -0.5f, "bl", -135},
        {-1, 1, -0.49f, "br", 135}, {1, -1, -1, "tl", -45},
    };
    for (const Case& c : cases) {
        robo3controller::Heading h = robo3controller::headingFor(c.diffX, c.diffZ, c.z);
        EXPECT_STREQ(h.label, c.label) << c.diffX << ", " << c.diffZ << " at z " << c.z;
        EXPECT_FLOAT_EQ(h.degrees, c.heading) << c.diffX << ", " << c.diffZ << " at z " << c.z;
    }
}

// The robot on block 8 (or where asked) of the actor playfield, with enemies set by the test.
struct RobotScene : actortest::ActorScene {
    engine::Ref<engine::Object> robot;
    engine::Ref<robo3controller> controller;
    engine::LogCapture logs{world.log()};

    void place(Vec3 at) {
        robot = &world.spawn(*vantor::gameScene::robotTemplate(), at, {});
        controller = robot->get<robo3controller>();
    }
    void placeOn(int block) {
        Vec3 c = vantor::playfield::blockCentre(block);
        place({c.x, 0.8f, c.z});
    }
    engine::Object& enemyOn(int block, int goldDrop = 100, Vec3 shift = {}) {
        Vec3 c = vantor::playfield::blockCentre(block) + shift;
        return addEnemy(1, {c.x, 0.8f, c.z}, 5, 1, goldDrop).object();
    }
    Vec3 at() const { return robot->transform().position(); }
    int countEffects(const std::string& name) const {
        int n = 0;
        for (engine::Object* o : world.objects()) n += o->name() == name;
        return n;
    }
};

TEST(Robot, ChasesTheNearestEnemyAndTheFirstFoundOnATie) {
    {
        RobotScene scene;
        scene.enemyOn(15);
        engine::Object& near = scene.enemyOn(12);
        scene.placeOn(4);
        scene.steps(1);
        EXPECT_EQ(scene.controller->target(), &near);
    }
    {
        RobotScene scene;
        // Blocks 7 and 9 are as far from block 8 (2 units along x) as each other.
        engine::Object& first = scene.enemyOn(7);
        scene.enemyOn(9);
        scene.placeOn(8);
        scene.steps(1);
        EXPECT_EQ(scene.controller->target(), &first);
    }
}

TEST(Robot, HopsOneDiagonalCellTowardsItsTarget) {
    RobotScene scene;
    scene.enemyOn(15);  // down-right of block 5, two hops away
    scene.placeOn(5);
    Vec3 start = scene.at();
    scene.steps(1);
    EXPECT_TRUE(scene.logs.contains("br"));
    EXPECT_NEAR(scene.robot->transform().rotation().yawDegrees(), 135, 0.5f);
    EXPECT_TRUE(scene.controller->isJumping());
    for (int i = 0; i < 60 && scene.controller->isJumping(); ++i) scene.steps(1);
    EXPECT_FALSE(scene.controller->isJumping());
    EXPECT_NEAR(scene.at().x, start.x + 1, 0.05f);
    EXPECT_NEAR(scene.at().z, start.z - 1, 0.05f);
    EXPECT_FLOAT_EQ(scene.at().y, robo3controller::kRestHeight);
}

TEST(Robot, StandsStillAndKeepsSearchingOnAnEmptyField) {
    RobotScene scene;
    scene.placeOn(8);
    Vec3 start = scene.at();
    scene.steps(100);
    EXPECT_FALSE(scene.controller->hasTarget());
    EXPECT_NEAR(scene.at().x, start.x, 1e-5f);
    EXPECT_NEAR(scene.at().z, start.z, 1e-5f);
    // The first enemy to appear is found at the next frame.
    engine::Object& enemy = scene.enemyOn(15);
    scene.steps(1);
    EXPECT_EQ(scene.controller->target(), &enemy);
}

TEST(Robot, StopsWhenItsTargetDiesAndWaitsOutTheHopBeforeTheNext) {
    RobotScene scene;
    engine::Object& target = scene.enemyOn(13);
    engine::Object& next = scene.enemyOn(11);
    scene.placeOn(4);
    scene.steps(3);  // the hop towards block 13 (the nearer) is under way
    ASSERT_EQ(scene.controller->target(), &target);
    ASSERT_TRUE(scene.controller->isJumping());
    float deadline = scene.controller->hopDeadline();
    target.get<vantor::enemyController>()->KillEnemy();
    scene.steps(1);
    Vec3 stoppedAt = scene.at();
    EXPECT_EQ(scene.robot->get<engine::RigidBody>()->velocity, (Vec3{0, 0, 0}));
    scene.steps(1);
    EXPECT_EQ(scene.controller->target(), &next);
    // Still in the old hop until its 4 s are up: no new hop meanwhile.
    while (scene.now() < deadline - 0.05f) {
        scene.steps(1);
        ASSERT_TRUE(scene.controller->isJumping());
        ASSERT_NEAR(scene.at().x, stoppedAt.x, 1e-5f);
    }
    scene.steps(5);
    EXPECT_FALSE(scene.controller->isJumping() && scene.controller->hopDeadline() == deadline);
    EXPECT_GT(scene.controller->hopDeadline(), deadline) << "a new hop towards the next enemy";
}

TEST(Robot, BlowsUpOnItsBlockAndPaysEachVictimsGoldThroughAddGold) {
    RobotScene scene;
    auto& prefs = scene.world.prefs();
    // The nearest enemy, on the diagonal neighbour (sqrt 2 away), survives the blast; one just
    // inside the radius (1.2 along x: 1.44) dies; so does the one that sets it off.
    engine::Object& neighbour = scene.enemyOn(13, 100);
    engine::Object& inside = scene.enemyOn(8, 250, {1.2f, 0, 0});
    engine::Object& trigger = scene.enemyOn(11, 150);
    scene.placeOn(8);
    scene.robot->get<robo3controller>()->inputTime = 100;
    scene.steps(1);  // it searches (and starts its first hop)
    Vec3 here = scene.at();
    trigger.transform().setPosition(here);
    inside.transform().setPosition(here + Vec3{1.2f, 0, 0});
    scene.gc->progress.multiplier = 2;
    int score = scene.gc->progress.score;
    int kills = prefs.getInt(vantor::keys::ACH_KillsVal);
    scene.steps(1);
    ASSERT_TRUE(scene.controller->isDying());
    EXPECT_TRUE(scene.robot->get<engine::Animator>()->getBool("dead"));
    EXPECT_TRUE(trigger.get<vantor::enemyController>()->isFrozen());
    EXPECT_TRUE(inside.get<vantor::enemyController>()->isFrozen());
    EXPECT_FALSE(neighbour.get<vantor::enemyController>()->isFrozen());
    engine::Ref<engine::Object> n = &neighbour, i = &inside, t = &trigger;
    scene.steps(30);  // 0.6 s: not yet
    EXPECT_TRUE(t && i);
    scene.steps(10);
    EXPECT_FALSE(t);
    EXPECT_FALSE(i);
    EXPECT_TRUE(n);
    EXPECT_FALSE(scene.robot);
    EXPECT_EQ(prefs.getInt(vantor::keys::gold), 400);
    EXPECT_EQ(scene.gc->progress.gold, 400);
    EXPECT_EQ(prefs.getInt(vantor::keys::ACH_KillsVal), kills + 2);
    // A tenth of each drop, times the multiplier; not the drop itself, as a bullet kill pays.
    EXPECT_EQ(scene.gc->progress.score - score, (15 + 25) * 2);
    // An effect on each victim and one where the robot stood.
    EXPECT_EQ(scene.countEffects("Robot Blast"), 3);
}

TEST(Robot, TwoEnemiesTouchingItAtOnceArePaidForOnce) {
    RobotScene scene;
    engine::Object& a = scene.enemyOn(11, 100);
    engine::Object& b = scene.enemyOn(15, 200);
    scene.placeOn(8);
    scene.steps(1);
    a.transform().setPosition(scene.at());
    b.transform().setPosition(scene.at());
    scene.steps(40);
    EXPECT_FALSE(scene.robot);
    EXPECT_EQ(scene.world.prefs().getInt(vantor::keys::gold), 300);
}

}  // namespace
