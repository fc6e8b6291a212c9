/*
 * Exercises spawning inside a running game world, from the random draw to the object placed on the
 * field. The tests mostly call spawnEnemy or spawnItem directly and then inspect the controller's
 * roster, its spawning counters or the tagged objects in the world; two let the frame loop trigger
 * the spawns. Draws are random, so rules are checked on each copy and shares against wide
 * tolerances. Attempts per level are capped, which is why loops that need many enemies put
 * enemiesSpawned back to 0 before each call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "game/data/Playfield.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using vantor::playfield::areNeighbours;
using vantor::playfield::blockCentre;

class Spawning : public GameFixture {
protected:
    void SetUp() override {
        startGame();
        holdSpawns();
    }
    // Removes every enemy so that the next spawns start from an empty field.
    void clearEnemies() {
        // Entries may have gone null, so each is tested before it is destroyed. The two lists are
        // cleared together because they must stay equal in length.
        for (auto& e : gc->roster.enemies)
            if (e) world.destroyNow(*e);
        gc->roster.enemies.clear();
        gc->roster.enemyControllers.clear();
    }
    // Finds the block whose centre lies within half a unit in x and z, ignoring height. The 0.3
    // sideways shift of some items still fits this margin. Returns 0 when no block matches.
    static int blockUnder(const engine::Object& o) {
        engine::Vec3 p = o.transform().position();
        for (int n = 1; n <= 15; ++n) {
            engine::Vec3 c = blockCentre(n);
            if (std::fabs(c.x - p.x) < 0.5f && std::fabs(c.z - p.z) < 0.5f) return n;
        }
        return 0;
    }
};

TEST_F(Spawning, LevelOneAllowsFiveAttemptsWhateverTheTiming) {
    // Far more calls than level 1 allows. The counter stops at 5, while the roster may hold fewer,
    // because an attempt whose roll gives no enemy is counted too.
    for (int i = 0; i < 20; ++i) gc->spawnEnemy();
    EXPECT_EQ(gc->spawning.enemiesSpawned, 5);
    EXPECT_LE(gc->roster.enemies.size(), 5u);
    EXPECT_EQ(gc->roster.enemies.size(), gc->roster.enemyControllers.size());
    // The counter is not reset, so raising the level lets it go on from 5 and stop at the new
    // limit of 8.
    gc->progress.level = 2;
    for (int i = 0; i < 20; ++i) gc->spawnEnemy();
    EXPECT_EQ(gc->spawning.enemiesSpawned, 8);
}

TEST_F(Spawning, TheFrameLoopSpawnsWhenTheTimeHasCome) {
    gc->spawning.enemyNextSpawn = world.now();
    frames(1);
    EXPECT_EQ(gc->spawning.enemiesSpawned, 1);
    // The next spawn lies 3 to 8 seconds after the one just made. The small allowance covers the
    // clock having moved on slightly by the time it is read here.
    EXPECT_GE(gc->spawning.enemyNextSpawn, world.now() + 3 - 0.05f);
    EXPECT_LE(gc->spawning.enemyNextSpawn, world.now() + 3 + 5);
}

TEST_F(Spawning, EnemiesAppearAwayFromTheCharacterOrOnTheFallbackBlock) {
    gc->progress.level = 20;  // plenty of attempts
    std::map<int, int> perBlock;
    for (int i = 0; i < 60; ++i) {
        gc->spawning.enemiesSpawned = 0;
        gc->progress.playerBlock = 5;
        gc->spawnEnemy();
        for (auto& e : gc->roster.enemies)
            if (e) ++perBlock[blockUnder(*e)];
        clearEnemies();
    }
    for (auto [block, count] : perBlock) {
        // Block 12 is where a spawn lands after nine refused draws, so it is accepted without the
        // distance checks.
        if (block == 12) continue;
        EXPECT_NE(block, 5);
        EXPECT_FALSE(areNeighbours(block, 5)) << block;
        EXPECT_NE(block, 0);
    }
    // Guards against a spawner that satisfies the checks above by using the same few blocks again
    // and again.
    EXPECT_GT(perBlock.size(), 3u);
}

TEST_F(Spawning, OverNoBlockEveryEnemyAppearsOnBlock12) {
    gc->progress.level = 20;
    for (int i = 0; i < 20; ++i) {
        gc->progress.playerBlock = 0;
        gc->spawning.enemiesSpawned = 0;
        gc->spawnEnemy();
    }
    ASSERT_FALSE(gc->roster.enemies.empty());
    for (auto& e : gc->roster.enemies) EXPECT_EQ(blockUnder(*e), 12);
}

TEST_F(Spawning, CopiesFollowTheirRowTemplateHeightAndLook) {
    // The scene turns the controller and every enemy template alike, which would hide where a
    // copy takes its rotation from: here the controller and the enemy3 and enemy4 templates are
    // each turned a way of their own.
    controllerObject->transform().setRotation(engine::Quat::yaw(10));
    auto turned = [](const engine::TemplateRef& tmpl, float yaw) {
        // The template is copied before it is turned, so the change reaches only this scene's
        // reference and not other holders of the same template.
        auto copy = std::make_shared<engine::Template>(*tmpl);
        copy->rotation = engine::Quat::yaw(yaw);
        return engine::TemplateRef{copy};
    };
    gc->scene.enemy3 = turned(gc->scene.enemy3, 30);
    gc->scene.enemy4 = turned(gc->scene.enemy4, 40);
    // These references point into the templates, so they are taken after the swap; references to
    // the replaced enemy3 and enemy4 could outlive their owners.
    const std::string& name2 = gc->scene.enemy2->name;
    const std::string& name3 = gc->scene.enemy3->name;
    const std::string& name4 = gc->scene.enemy4->name;
    const std::string& name5 = gc->scene.enemy5->name;

    // Levels 17 to 19 use every template, both heights and both template rotations.
    gc->progress.level = 17;
    std::map<std::string, int> names;
    for (int i = 0; i < 400; ++i) {
        gc->spawning.enemiesSpawned = 0;
        gc->spawnEnemy();
    }
    for (auto& ref : gc->roster.enemies) {
        engine::Object& e = *ref;
        ++names[e.name()];
        float y = e.transform().position().y;
        auto* renderer = e.get<engine::MeshRenderer>();
        auto* ec = e.get<vantor::enemyController>();
        if (e.name() == name4 || e.name() == name5)
            EXPECT_FLOAT_EQ(y, 0.1f);
        else
            EXPECT_FLOAT_EQ(y, 0.8f);
        EXPECT_EQ(ec->isBuffed(), renderer->sharedMaterial() == gc->scene.buffColor);
        // Enemies 2 and 3 take the controller's rotation in each of their rows here. Enemy 1 is
        // left out because its plain row uses the enemy3 template's rotation and its golden row
        // the controller's.
        if (e.name() == name2 || e.name() == name3) {
            EXPECT_LT(engine::Quat::angle(e.transform().rotation(),
                                          controllerObject->transform().rotation()),
                      0.01f);
        }
        if (e.name() == name5) {
            EXPECT_FALSE(ec->isBuffed());
            // Enemy 5 borrows the enemy4 template's rotation, 40 degrees of yaw, which the
            // controller's 10 and enemy3's 30 cannot be mistaken for.
            EXPECT_LT(engine::Quat::angle(e.transform().rotation(), gc->scene.enemy4->rotation),
                      0.01f);
        }
    }
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(gc->roster.enemies.size(), 400u);  // no row of levels 17 to 19 is empty
}

TEST_F(Spawning, ABuffedCopyHasDoubleHealth) {
    gc->progress.level = 3;
    for (int i = 0; i < 100; ++i) {
        gc->spawning.enemiesSpawned = 0;
        gc->spawnEnemy();
    }
    int buffed = 0;
    for (auto& c : gc->roster.enemyControllers) {
        int health = enemyKind(c->enemyNum).health;
        EXPECT_EQ(c->health, c->isBuffed() ? 2 * health : health);
        // The bool adds 0 or 1. Golden rows cover rolls 0 to 29 of 99 at this level, so about 30
        // of the 100 attempts are expected and 10 leaves ample room for chance.
        buffed += c->isBuffed();
    }
    EXPECT_GT(buffed, 10);
}

TEST_F(Spawning, AnAttemptWithoutAnEnemyStillCountsAndMarksAnOccupiedLevel) {
    // Level 1 rolls of 0 to 5 give nothing: find such an attempt.
    gc->progress.level = 1;
    auto enemy = addEnemy(13);
    gc->spawning.noneSpawned = true;
    bool sawEmptyAttempt = false;
    // About 6 attempts in 99 are empty, so 300 tries practically always meet one. The loop stops
    // at the first.
    for (int i = 0; i < 300 && !sawEmptyAttempt; ++i) {
        std::size_t before = gc->roster.enemies.size();
        gc->spawning.enemiesSpawned = 0;
        // Set to true before each attempt so that the false checked below must come from this very
        // call.
        gc->spawning.noneSpawned = true;
        gc->spawnEnemy();
        if (gc->roster.enemies.size() == before) {
            sawEmptyAttempt = true;
            EXPECT_EQ(gc->spawning.enemiesSpawned, 1);
            EXPECT_FALSE(gc->progress.allEliminated);
            EXPECT_FALSE(gc->spawning.noneSpawned);  // enemies are on the field
        }
    }
    EXPECT_TRUE(sawEmptyAttempt);
}

TEST_F(Spawning, SandmanAndPoisonerWeakenSomeNewEnemies) {
    own(vantor::Ability::MrSandman);
    own(vantor::Ability::Poisoner);
    gc->progress.level = 3;  // a third of the rows are buffed
    const int spawns = 2100;
    int slowedLook = 0, poisonedLook = 0, slowedPace = 0;
    for (int i = 0; i < spawns; ++i) {
        gc->spawning.enemiesSpawned = 0;
        gc->spawnEnemy();
        // The field is cleared after each round, so an empty list means this roll gave no enemy,
        // and otherwise back() is the copy just made.
        if (gc->roster.enemyControllers.empty()) continue;
        auto& c = gc->roster.enemyControllers.back();
        auto look = c->object().get<engine::MeshRenderer>()->sharedMaterial();
        // Pace is counted separately from the look, because a poisoned enemy can be slowed without
        // showing the slowed colour.
        if (c->inputTime > 2.0f) ++slowedPace;
        if (look == gc->scene.slowedColor) ++slowedLook;
        if (look == gc->scene.poisonedColor) {
            ++poisonedLook;
            EXPECT_FALSE(c->isBuffed());  // poison takes the golden state away
        }
        clearEnemies();
    }
    // Rolls 95 to 98 give no enemy at levels 3 to 6: about 2016 copies.
    EXPECT_NEAR(slowedPace, 2016 / 7, 45);
    EXPECT_NEAR(poisonedLook, 2016 / 10, 40);
    // The poisoned look wins over the slowed one.
    EXPECT_NEAR(slowedLook, 2016 * 9 / 70, 40);
}

TEST_F(Spawning, WithoutTheAbilitiesNoEnemyIsWeakened) {
    for (int i = 0; i < 300; ++i) {
        gc->spawning.enemiesSpawned = 0;
        gc->spawnEnemy();
    }
    for (auto& c : gc->roster.enemyControllers) {
        // Compared with the base value of the enemy's own kind, since a slowed pace would show
        // here even if the colour were right.
        EXPECT_FLOAT_EQ(c->inputTime, enemyKind(c->enemyNum).inputTime);
        auto look = c->object().get<engine::MeshRenderer>()->sharedMaterial();
        EXPECT_NE(look, gc->scene.slowedColor);
        EXPECT_NE(look, gc->scene.poisonedColor);
    }
}

TEST_F(Spawning, ItemsAppearOnAnyBlockButTheCharactersAtTheirHeight) {
    // A rate of 99 stretches the first window over rolls 1 to 99, so each draw yields this item
    // and the 200 calls must leave 200 copies.
    world.prefs().setInt("multiplierSpawnRate", 99);
    for (int i = 0; i < 200; ++i) gc->spawnItem();
    int copies = 0;
    for (engine::Object* o : world.findAllWithTag("powerUp")) {
        ++copies;
        EXPECT_EQ(o->name(), gc->scene.multiplierObj->name);
        engine::Vec3 p = o->transform().position();
        EXPECT_FLOAT_EQ(p.y, 0.8f);
        // Undoes the item's sideways shift of -0.3, so the position can be compared closely with
        // the centre of block 1.
        engine::Vec3 shifted{p.x + 0.3f, 0, p.z};
        EXPECT_NE(blockUnder(*o), 0);
        EXPECT_FALSE(std::fabs(shifted.x - blockCentre(1).x) < 0.01f &&
                     std::fabs(shifted.z - blockCentre(1).z) < 0.01f)
            << "on the character's block";
    }
    EXPECT_EQ(copies, 200);
}

TEST_F(Spawning, WithAllDropRatesZeroNoItemEverSpawns) {
    for (const char* key : {"multiplierSpawnRate", "rapidSpawnRate", "nukeSpawnRate",
                            "freezeSpawnRate", "goldSpawnRate", "invSpawnRate", "botSpawnRate"})
        world.prefs().setInt(key, 0);
    for (int i = 0; i < 300; ++i) gc->spawnItem();
    EXPECT_TRUE(world.findAllWithTag("powerUp").empty());
}

TEST_F(Spawning, FirstRunRatesGiveEachItemItsShare) {
    const int draws = 5000;
    for (int i = 0; i < draws; ++i) gc->spawnItem();
    std::map<std::string, int> counts;
    for (engine::Object* o : world.findAllWithTag("powerUp")) ++counts[o->name()];
    // Integer division puts the expected counts at 252 and 151. The tolerances allow for random
    // spread over 5000 draws.
    EXPECT_NEAR(counts[gc->scene.multiplierObj->name], draws * 5 / 99, 60);
    EXPECT_NEAR(counts[gc->scene.invObj->name], draws * 3 / 99, 45);
    // Looking up a name that never occurred inserts a count of 0, so the check also works when no
    // such item exists.
    EXPECT_EQ(counts[gc->scene.weaponBox->name], 0);  // the robot is not unlocked
}

TEST_F(Spawning, ItemDrawsCatchUpOneAFrameAfterAPause) {
    world.prefs().setInt("multiplierSpawnRate", 99);
    // The first draw falls due after 7 seconds, and the 22 seconds below let the backlog build up
    // while reaching the target holds draws back.
    gc->spawning.itemSpawnNext = world.now() + 7;
    gc->progress.allTouched = true;  // the target is reached: no draws
    gc->roster.enemies.clear();
    addEnemy(13);  // keeps the level from ending
    seconds(22);
    EXPECT_EQ(countNamed(gc->scene.multiplierObj->name), 0);
    gc->progress.allTouched = false;
    gc->progress.numTouched = 0;
    // Three draws were due; they happen on three consecutive frames.
    for (int expected = 1; expected <= 3; ++expected) {
        frames(1);
        EXPECT_EQ(countNamed(gc->scene.multiplierObj->name), expected);
    }
    // With the backlog gone, a fourth frame adds nothing, and the next draw time lies in the
    // future again.
    frames(1);
    EXPECT_EQ(countNamed(gc->scene.multiplierObj->name), 3);
    EXPECT_GT(gc->spawning.itemSpawnNext, world.now());
}

}  // namespace
}  // namespace gametest
