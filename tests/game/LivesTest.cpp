/*
 * Checks what deaths and enemy kills do to a running game: hearts, the frozen ready/go pause, the
 * end of the game, the roster and the abilities a kill can set off. Deaths come from killPlayer or
 * from a physics contact, and enemy kills from killEnemy, a contact or the frame check on the play
 * volume. The roster keeps enemies and their controllers in two lists that have to change
 * together, so tests that place or clear enemies by hand handle both.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

class Lives : public GameFixture {
protected:
    // The saved lives must be written before the game starts, because the starting count is taken
    // from them.
    void SetUp() override {
        world.prefs().setInt("lives", 3);
        startGame();
        holdSpawns();
    }
    // An enemy right on the character: the next physics step brings the contact.
    engine::Ref<vantor::enemyController> enemyOnCharacter() {
        engine::Vec3 at = player->transform().position();
        engine::Object& e = spawnHopper({at.x, 0.8f, at.z});
        // A hopper spawned this way is not on the roster yet, so it is entered in both lists,
        // object and controller alike.
        gc->roster.enemies.emplace_back(&e);
        gc->roster.enemyControllers.emplace_back(e.get<vantor::enemyController>());
        return e.get<vantor::enemyController>();
    }
};

TEST_F(Lives, TheGameStartsWithTheSavedLivesAsHearts) {
    EXPECT_EQ(gc->progress.lives, 3);
    EXPECT_EQ(heartsShown(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shown(hearts[static_cast<std::size_t>(i)].get()));
}

// The hearts follow the lives on the next frame, whoever changed them, up and down.
TEST_F(Lives, TheHeartsFollowAChangedCountOnTheNextFrame) {
    for (int lives : {5, 2, 10, 1}) {
        gc->progress.lives = lives;
        frames(1);
        EXPECT_EQ(heartsShown(), lives);
    }
}

TEST_F(Lives, ADeathCostsALifeFreezesTheFieldAndRunsReadyGo) {
    auto nearStart = addEnemy(2);  // next to the start block
    auto far = addEnemy(15);
    // Unfrozen first, so that finding it frozen after the death proves the death did it.
    far->unFreezeEnemy();
    gc->killPlayer();

    EXPECT_EQ(gc->progress.lives, 2);
    EXPECT_EQ(pref("ACH_DeathsVal"), 1);
    EXPECT_TRUE(playerDead());
    EXPECT_TRUE(pc->isFrozen());
    EXPECT_TRUE(far->isFrozen());
    EXPECT_EQ(nearStart->object().transform().position(), (engine::Vec3{-2, 0.8f, 1}));
    EXPECT_TRUE(gc->progress.lifeMethodRunning);
    EXPECT_TRUE(panelShown(ready));
    EXPECT_EQ(audioSource->oneShotCount(), 1);
    frames(1);
    EXPECT_EQ(heartsShown(), 2);

    // No enemy or item during the sequence, however overdue.
    gc->spawning.enemyNextSpawn = 0;
    world.prefs().setInt("multiplierSpawnRate", 99);
    gc->spawning.itemSpawnNext = world.now();
    int attempts = gc->spawning.enemiesSpawned;
    // Together with the frame above this stops just short of 3 s, so it covers nearly the whole
    // ready phase with both spawn times overdue.
    seconds(2.9);
    EXPECT_EQ(gc->spawning.enemiesSpawned, attempts);
    EXPECT_EQ(countNamed(gc->scene.multiplierObj->name), 0);

    seconds(0.2);  // 3 s: go
    EXPECT_FALSE(panelShown(ready));
    EXPECT_TRUE(panelShown(go));
    EXPECT_EQ(player->transform().position(), vantor::playfield::startPosition);
    seconds(0.5);  // 3.5 s: play resumes
    EXPECT_FALSE(panelShown(go));
    EXPECT_FALSE(gc->progress.lifeMethodRunning);
    EXPECT_FALSE(playerDead());
    EXPECT_FALSE(pc->isFrozen());
    EXPECT_FALSE(far->isFrozen());
    // The overdue item draw comes at once; the enemy time was set anew at the resume.
    frames(1);
    EXPECT_EQ(countNamed(gc->scene.multiplierObj->name), 1);
    EXPECT_EQ(gc->spawning.enemiesSpawned, attempts);
}

TEST_F(Lives, ResumeSetsTheNextEnemyTimeFromThen) {
    gc->killPlayer();
    // Play resumes 3.5 s after the death, so the new enemy time is only just set here; the 0.1 s
    // of slack below covers the time since then.
    seconds(3.52);
    ASSERT_FALSE(gc->progress.lifeMethodRunning);
    EXPECT_GE(gc->spawning.enemyNextSpawn, world.now() + gc->spawning.enemySpawnRate - 0.1f);
    EXPECT_LE(gc->spawning.enemyNextSpawn, world.now() + gc->spawning.enemySpawnRate + 5);
}

TEST_F(Lives, TwoEnemiesTouchingAtOnceCostOneLifeAndTwoDeaths) {
    enemyOnCharacter();
    enemyOnCharacter();
    frames(1);
    EXPECT_EQ(gc->progress.lives, 2);
    // Each contact counts as a death in the statistics, although the two together cost a single
    // life.
    EXPECT_EQ(pref("ACH_DeathsVal"), 2);
    EXPECT_TRUE(gc->roster.enemies.empty());  // both died on contact
    EXPECT_EQ(pref("ACH_GamesVal"), 0);
}

TEST_F(Lives, TheLastLifeEndsTheGameAtOnceWithoutReadyGo) {
    gc->progress.lives = 1;
    enemyOnCharacter();
    frames(1);
    EXPECT_TRUE(gc->progress.gameEnded);
    EXPECT_FALSE(gc->progress.lifeMethodRunning);
    // The reference turns false once the character's object has been destroyed.
    EXPECT_FALSE(player);
    // The ready panel is used again for the closing message, so its text changes with the game's
    // end.
    EXPECT_EQ(ready->text, "Game Over");
    EXPECT_TRUE(panelShown(ready));
}

TEST_F(Lives, TwoEnemiesOnTheLastLifeEndOneGame) {
    gc->progress.lives = 1;
    world.prefs().setInt("highScore", 0);
    gc->progress.score = 1234;
    world.prefs().setInt("gold", 10);
    enemyOnCharacter();
    enemyOnCharacter();
    frames(1);
    // Whatever reaches the controller afterwards, the game ends once.
    gc->killPlayer();
    gc->killPlayer();
    EXPECT_EQ(pref("ACH_GamesVal"), 1);
    // The extra calls may leave the count below zero, so the test does not insist on exactly 0.
    EXPECT_LE(gc->progress.lives, 0);
    seconds(6);
    // A tenth of 1234, rounded down, is 123. Ending the game twice would pay it twice and give
    // 256.
    EXPECT_EQ(pref("gold"), 10 + 123);
    EXPECT_EQ(pref("highScore"), 1234);
    EXPECT_EQ(logs.count("Unable to find enemy to delete"), 0);
}

TEST_F(Lives, KillingAnUnknownEnemyOnlyLogs) {
    auto enemy = addEnemy(13);
    // Spawned into the world but entered in neither list, which is what makes it unknown to
    // killEnemy.
    engine::Object& stranger = spawnHopper({0, 0.8f, -1});
    std::size_t before = gc->roster.enemies.size();
    gc->killEnemy(stranger, false);
    EXPECT_TRUE(logs.contains(engine::LogLevel::Warning, "Unable to find enemy to delete"));
    EXPECT_EQ(gc->roster.enemies.size(), before);
    EXPECT_FALSE(stranger.destroyed());
    EXPECT_TRUE(enemy);
}

TEST_F(Lives, KillingAnEnemyRemovesItFromBothListsAndDestroysIt) {
    auto a = addEnemy(13);
    auto b = addEnemy(14);
    // Watches the object itself, so that it reads as empty once the kill has destroyed it.
    engine::Ref<engine::Object> aObject = &a->object();
    gc->killEnemy(a->object(), false);
    EXPECT_FALSE(aObject);
    ASSERT_EQ(gc->roster.enemies.size(), 1u);
    ASSERT_EQ(gc->roster.enemyControllers.size(), 1u);
    // The survivor has moved up to index 0; checking it shows that the entry removed was a's and
    // not merely one of the two.
    EXPECT_EQ(gc->roster.enemyControllers[0], b);
}

TEST_F(Lives, AnEnemyWithoutAControllerIsRemovedAndReported) {
    engine::Object& plain =
        world.create("plain enemy", [](engine::Object& o) { o.setTag("Enemy"); });
    // Only the object list gets an entry, as there is no controller to put in the other; killEnemy
    // must still remove and destroy it.
    gc->roster.enemies.emplace_back(&plain);
    gc->killEnemy(plain, false);
    EXPECT_TRUE(
        logs.contains(engine::LogLevel::Error, "You've given me an enemy with no controller!"));
    EXPECT_TRUE(plain.destroyed());
    EXPECT_TRUE(gc->roster.enemies.empty());
}

TEST_F(Lives, CannibalRestoresAHeartSometimesButNeverAboveTheSavedLives) {
    own(vantor::Ability::Cannibal);
    auto killMany = [&](int n) {
        for (int i = 0; i < n; ++i) {
            auto e = addEnemy(13);
            gc->killEnemy(e->object(), false);
        }
    };
    // At one heart in 20 kills, 400 kills would restore about 20, so an unchanged count shows the
    // cap at the saved 3 lives.
    killMany(400);
    EXPECT_EQ(gc->progress.lives, 3);  // already at the saved value

    gc->progress.lives = 1;
    int restored = 0;
    for (int i = 0; i < 400; ++i) {
        int before = gc->progress.lives;
        killMany(1);
        restored += gc->progress.lives - before;
        // Drops back to 1 at the cap, so that every later heart still has room to show up in the
        // count.
        if (gc->progress.lives == 3) gc->progress.lives = 1;
    }
    EXPECT_NEAR(restored, 400 / 20, 12);
    frames(1);
    EXPECT_EQ(heartsShown(), gc->progress.lives);
}

TEST_F(Lives, BoomSquadKillsEveryOtherEnemyAndCannotChain) {
    own(vantor::Ability::BoomSquad);
    own(vantor::Ability::Cannibal);
    gc->progress.lives = 1;
    // Find a kill that sets the blast off; it takes every other enemy with it, and those
    // kills roll no ability: exactly two draws (Cannibal's, then Boom Squad's) are used.
    bool blasted = false;
    // Tries seeds in turn until one sets off the blast. At about one in 17, finding none among 399
    // is practically impossible.
    for (std::uint64_t seed = 1; seed < 400 && !blasted; ++seed) {
        gc->roster.enemies.clear();
        gc->roster.enemyControllers.clear();
        auto victim = addEnemy(11);
        addEnemy(13);
        addEnemy(14);
        addEnemy(15);
        // Reseeded only after the four enemies are placed, so that the numbers the kill draws
        // start at the beginning of the sequence.
        world.random().reseed(seed);
        gc->killEnemy(victim->object(), false);
        if (liveEnemies() == 3) continue;
        blasted = true;
        EXPECT_TRUE(gc->roster.enemies.empty());
        EXPECT_TRUE(gc->roster.enemyControllers.empty());
        // A second generator with the same seed makes the two expected draws. Both then give the
        // same next number only if the kill used no more and no fewer.
        engine::Random reference(seed);
        reference.intRange(0, 20);
        reference.intRange(0, 17);
        EXPECT_EQ(world.random().nextU32(), reference.nextU32());
    }
    EXPECT_TRUE(blasted);
}

TEST_F(Lives, BoomSquadComesAboutOnceInSeventeenKills) {
    own(vantor::Ability::BoomSquad);
    int blasts = 0;
    for (int i = 0; i < 1700; ++i) {
        auto victim = addEnemy(11);
        addEnemy(13);
        gc->killEnemy(victim->object(), false);
        // The roster is empty only when the bystander died along with the victim, so each blast
        // adds one. Clearing the lists afterwards keeps a surviving bystander out of the next
        // round.
        blasts += gc->roster.enemies.empty();
        gc->roster.enemies.clear();
        gc->roster.enemyControllers.clear();
    }
    // One in 17 of 1700 kills is 100; the margin of 30 is about three standard deviations.
    EXPECT_NEAR(blasts, 100, 30);
}

TEST_F(Lives, AbilitiesNeedOwnershipAndAreSkippedWhenIgnored) {
    gc->progress.lives = 1;
    for (int i = 0; i < 300; ++i) {
        auto victim = addEnemy(11);
        addEnemy(13);
        gc->killEnemy(victim->object(), false);
        // The bystander survives every time. With the abilities owned, 300 kills would bring about
        // 17 blasts and 15 hearts.
        EXPECT_EQ(liveEnemies(), 1);
        gc->roster.enemies.clear();
        gc->roster.enemyControllers.clear();
    }
    EXPECT_EQ(gc->progress.lives, 1);

    own(vantor::Ability::BoomSquad);
    own(vantor::Ability::Cannibal);
    for (int i = 0; i < 300; ++i) {
        auto victim = addEnemy(11);
        addEnemy(13);
        // Passing true skips the ability draws, so owning both abilities must make no difference
        // here.
        gc->killEnemy(victim->object(), true);
        EXPECT_EQ(liveEnemies(), 1);
        gc->roster.enemies.clear();
        gc->roster.enemyControllers.clear();
    }
    EXPECT_EQ(gc->progress.lives, 1);
}

TEST_F(Lives, AnEnemyLeavingThePlayVolumeIsKilledByTheFrameCheck) {
    auto enemy = addEnemy(15);
    std::vector<std::string> kills;
    gc->events.listen([&kills](const vantor::GameEvent& e) {
        // The first field of this event holds the cause as a string; std::get throws if it holds
        // another type.
        if (e.type == "enemy_killed") kills.push_back(std::get<std::string>(e.fields[0].second));
    });
    enemy->object().transform().setPosition({6.5f, 0.8f, -1});
    frames(1);
    // Moved out before any physics step, it never overlapped the scene's boundary volume, so
    // only the frame check can remove it; it reports the kill with its cause.
    EXPECT_EQ(kills, std::vector<std::string>{"boundary"});
    EXPECT_TRUE(gc->roster.enemies.empty());
    EXPECT_TRUE(gc->roster.enemyControllers.empty());
    EXPECT_EQ(gc->progress.score, 50);  // no points
}

}  // namespace
}  // namespace gametest
