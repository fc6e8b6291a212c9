// The nuke: its flight up and back down, the blast on the playfield with its points through the
// multiplier, the kills of every enemy listed (with the kill abilities able to act), a second
// touch in flight, repeated blasts and a fall that meets nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActorTestScene.h"
#include "GameFixture.h"
#include "engine/BoxCollider.h"
#include "engine/ParticleEffect.h"
#include "engine/RigidBody.h"
#include "game/actors/nukeController.h"
#include "game/scenes/PickupTemplates.h"

namespace {

using engine::Vec3;

class Nuke : public gametest::GameFixture {
protected:
    // A game with no spawns of its own and a nuke lying on the character's block.
    void SetUp() override {
        startGame();
        holdSpawns();
        pc->bullet = nullptr;  // only the nuke kills here
        for (engine::Object* bullet : world.findAllWithTag("bullet")) bullet->destroy();
        gc->events.listen([this](const vantor::GameEvent& e) {
            if (e.type == "nuke_blast") blasts.push_back(e);
        });
        Vec3 at = vantor::playfield::blockCentre(1);
        nuke = &world.spawn(*gc->scene.nukeObj, {at.x, 0.6f, at.z}, gc->scene.nukeObj->rotation);
        controller = nuke->get<vantor::nukeController>();
    }
    float height() const { return nuke->transform().position().y; }
    int blastEffects() const { return countNamed("Nuke Blast"); }
    // Runs until the nuke has blasted (its fall takes about 5 s in all), at most `limit` s.
    void untilBlast(double limit = 8) {
        for (int i = 0; i < int(limit / 0.02) && blastEffects() == 0; ++i) frames(1);
    }
    // Another "Player" touching the nuke where it is now.
    void touchAgain() {
        engine::Object& other = world.create("Second Touch", [](engine::Object& o) {
            o.setTag("Player");
            o.add<engine::RigidBody>().useGravity = false;
            o.add<engine::BoxCollider>().size = {1, 1, 1};
        });
        other.transform().setPosition(nuke->transform().position());
        frames(1);
    }

    engine::Ref<engine::Object> nuke;
    engine::Ref<vantor::nukeController> controller;
    std::vector<vantor::GameEvent> blasts;
};

TEST_F(Nuke, FliesUpForTwoAndAHalfSecondsThenTurnsOverAndFalls) {
    frames(2);
    ASSERT_TRUE(nuke);
    EXPECT_TRUE(controller->moving);
    EXPECT_FALSE(controller->falling);
    EXPECT_EQ(pref(vantor::keys::ACH_AirstrikeVal), 1);
    auto* trail = nuke->getInChildren<engine::ParticleEffect>();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->isPlaying()) << "the trail lights up";
    seconds(2.4);
    EXPECT_GT(height(), 4.5f);
    EXPECT_FALSE(controller->falling);
    Vec3 upBefore = nuke->transform().up();
    EXPECT_GT(upBefore.y, 0.99f);
    seconds(0.2);
    EXPECT_TRUE(controller->falling);
    EXPECT_LT(nuke->transform().up().y, -0.99f) << "upside down";
    float top = height();
    seconds(0.5);
    EXPECT_LT(height(), top);
}

TEST_F(Nuke, ASecondTouchInFlightDoesNothing) {
    frames(2);
    seconds(1);
    float climbing = nuke->get<engine::RigidBody>()->velocity.y;
    touchAgain();
    EXPECT_EQ(pref(vantor::keys::ACH_AirstrikeVal), 1);
    EXPECT_NEAR(nuke->get<engine::RigidBody>()->velocity.y, climbing, 1e-4f);
    untilBlast();
    EXPECT_EQ(blastEffects(), 1);
}

TEST_F(Nuke, BlastsOnThePlatformForAThousandPointsTimesTheMultiplierAndKillsEveryEnemy) {
    struct Case {
        int multiplier;
        int enemies;
    };
    for (Case c : {Case{1, 0}, Case{2, 0}, Case{2, 9}}) {
        SetUp();
        SCOPED_TRACE("multiplier " + std::to_string(c.multiplier) + ", " +
                     std::to_string(c.enemies) + " enemies");
        for (int i = 0; i < c.enemies; ++i) addEnemy(4 + i % 11);
        gc->progress.multiplier = c.multiplier;
        int score = gc->progress.score;
        int sounds = audioSource->oneShotCount();
        frames(2);
        untilBlast();
        ASSERT_EQ(blastEffects(), 1);
        EXPECT_EQ(gc->progress.score - score, 1000 * c.multiplier);
        EXPECT_EQ(audioSource->oneShotCount(), sounds + 1) << "the blast sound";
        EXPECT_EQ(liveEnemies(), c.enemies) << "the kills wait 0.2 s";
        seconds(0.25);
        EXPECT_EQ(liveEnemies(), 0);
        EXPECT_TRUE(gc->roster.enemyControllers.empty());
        EXPECT_FALSE(nuke);
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_EQ(std::get<int>(blasts[0].fields[0].second), c.enemies);
        EXPECT_EQ(gc->progress.score - score, 1000 * c.multiplier) << "the kills pay nothing";
        blasts.clear();
    }
}

TEST_F(Nuke, EachKillLetsTheKillAbilitiesAct) {
    // Cannibal's heart comes only from kills that let the abilities act; Boom Squad's chain
    // takes enemies off the list while the blast is still going through it.
    for (vantor::Ability ability : {vantor::Ability::Cannibal, vantor::Ability::BoomSquad}) {
        SetUp();
        own(ability);
        world.prefs().setInt(vantor::keys::lives, 10);
        gc->progress.lives = 1;
        for (int i = 0; i < 60; ++i) addEnemy(4 + i % 11);
        frames(2);
        untilBlast();
        seconds(0.25);
        EXPECT_EQ(liveEnemies(), 0) << "every enemy dies, however the abilities thin the list";
        EXPECT_TRUE(gc->roster.enemyControllers.empty());
        EXPECT_FALSE(logs.contains("Unable to find enemy to delete"));
        if (ability == vantor::Ability::Cannibal) {
            EXPECT_GT(gc->progress.lives, 1) << "Cannibal gave back a heart for one of the kills";
        }
        world.prefs().setInt(vantor::abilityKey(ability), 0);
    }
}

TEST_F(Nuke, AnotherPlatformContactWithinTheBlastDelayBlastsAgain) {
    frames(2);
    untilBlast();
    int score = gc->progress.score;
    engine::Object& more = world.create("More Platform", [](engine::Object& o) {
        o.setTag("platform");
        o.add<engine::BoxCollider>().size = {2, 2, 2};
    });
    more.transform().setPosition(nuke->transform().position());
    frames(1);
    EXPECT_EQ(blastEffects(), 2);
    EXPECT_EQ(gc->progress.score - score, 1000);
    seconds(0.3);
    EXPECT_FALSE(nuke);
}

// Picked up before the last life goes, the nuke comes down after the game is over: it pays
// nothing, and the score the game ended with is the one saved as the high score.
TEST_F(Nuke, ABlastAfterTheGameIsOverScoresNothing) {
    world.prefs().setInt(vantor::keys::highScore, 0);
    frames(2);
    ASSERT_TRUE(controller->moving);
    gc->gameOver();
    const int ended = gc->progress.score;
    untilBlast();
    ASSERT_EQ(blastEffects(), 1);
    seconds(6);  // the end sequence has paid out
    EXPECT_EQ(gc->progress.score, ended);
    EXPECT_EQ(pref(vantor::keys::highScore), ended);
}

TEST(NukeWithoutPlatform, NeverBlastsAndStays) {
    actortest::ActorScene scene;
    auto tmpl = vantor::gameScene::itemTemplates().nukeObj;
    engine::Ref<engine::Object> nuke =
        &scene.world.spawn(*tmpl, {scene.position().x, 0.6f, scene.position().z}, tmpl->rotation);
    int score = scene.gc->progress.score;
    scene.steps(500);  // 10 s
    ASSERT_TRUE(nuke);
    EXPECT_TRUE(nuke->get<vantor::nukeController>()->falling);
    EXPECT_LT(nuke->transform().position().y, 0) << "it fell on past the blocks";
    EXPECT_EQ(scene.gc->progress.score, score);
}

}  // namespace
