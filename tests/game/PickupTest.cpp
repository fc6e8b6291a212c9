// The pickups on the blocks: what the character's touch does, the gold by gold level, the
// sound, the counters, and how each one moves while it waits.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ActorTestScene.h"
#include "GameFixture.h"
#include "engine/Object.h"
#include "game/actors/freezePowerUp.h"
#include "game/actors/goldCoins.h"
#include "game/actors/invincibilityActivate.h"
#include "game/actors/nukeController.h"
#include "game/actors/robo3controller.h"
#include "game/actors/rotator.h"
#include "game/actors/weaponBox.h"
#include "game/gameplay/SpawnRules.h"
#include "game/scenes/PickupTemplates.h"

namespace {

using actortest::ActorScene;
using engine::Vec3;
using vantor::spawnRules::ItemKind;

// Collects the feed's events of one type.
struct EventLog {
    std::vector<vantor::GameEvent> events;
    // The listener keeps a pointer to this log, so the log must stay where it is, neither moved
    // nor copied, for as long as the controller can send events.
    void listen(vantor::GameController& gc) {
        gc.events.listen([this](const vantor::GameEvent& e) { events.push_back(e); });
    }
    // Returns copies, empty when there is no match, so clearing the log later leaves the result
    // whole.
    std::vector<vantor::GameEvent> of(const std::string& type) const {
        std::vector<vantor::GameEvent> out;
        for (const auto& e : events)
            if (e.type == type) out.push_back(e);
        return out;
    }
};

// Reads a field as text so that strings and numbers compare alike: the int 1 gives "1". A missing
// name, or a value of another type, gives an empty string.
std::string field(const vantor::GameEvent& e, const std::string& name) {
    for (const auto& [key, value] : e.fields)
        if (key == name) {
            if (auto* s = std::get_if<std::string>(&value)) return *s;
            if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
        }
    return "";
}

// --- gold ---

TEST(GoldCoins, PayTheGoldOfTheirLevel) {
    struct Case {
        int goldLv;
        int gold;
    };
    // Levels 1 to 4 pay 100 for each level, level 5 jumps to 1000, and the levels just outside 1
    // to 5 pay nothing.
    for (Case c : {Case{1, 100}, Case{2, 200}, Case{3, 300}, Case{4, 400}, Case{5, 1000},
                   Case{0, 0}, Case{6, 0}, Case{-1, 0}})
        EXPECT_EQ(vantor::goldCoins::goldFor(c.goldLv), c.gold) << "goldLv " << c.goldLv;
}

// Coins placed on the character's block, as the scene makes them.
struct CoinScene : ActorScene {
    engine::Ref<engine::Object> coins;
    // The base scene is built first, so position() is already valid here; the coins lie at the
    // character's x and z and are touched in the first steps.
    explicit CoinScene(int volume = 1) : ActorScene({.volume = volume}) {
        coins = &world.spawn(*vantor::gameScene::itemTemplates().goldCoinsObj,
                             {position().x, 0.5f, position().z}, {});
    }
    int pref(const char* key) { return world.prefs().getInt(key); }
};

TEST(GoldCoins, PayThroughAddGoldPlayTheSoundAndGo) {
    struct Case {
        int goldLv;  // 0: the key is missing
        int gold;
    };
    for (Case c : {Case{1, 100}, Case{4, 400}, Case{5, 1000}, Case{0, 0}}) {
        CoinScene scene;
        auto& prefs = scene.world.prefs();
        if (c.goldLv == 0)
            prefs.deleteKey(vantor::keys::goldLv);
        else
            prefs.setInt(vantor::keys::goldLv, c.goldLv);
        // Starting from 50 tells adding from overwriting: level 4 must end with 450 saved, 400 in
        // this run's progress and 400 / 10 * 2 = 80 more score.
        prefs.setInt(vantor::keys::gold, 50);
        scene.gc->progress.multiplier = 2;
        // Score and sound count are read before the steps, so what setting up the scene did to
        // them drops out.
        int score = scene.gc->progress.score;
        int sounds = scene.sharedAudio->oneShotCount();
        scene.steps(2);
        SCOPED_TRACE("goldLv " + std::to_string(c.goldLv));
        EXPECT_FALSE(scene.coins) << "the coins are gone";
        EXPECT_EQ(scene.pref(vantor::keys::gold), 50 + c.gold);
        EXPECT_EQ(scene.gc->progress.gold, c.gold);
        // addGold's share of the score (a tenth, times the multiplier) and its kill count.
        EXPECT_EQ(scene.gc->progress.score - score, c.gold / 10 * 2);
        // Coins worth nothing still vanish and sound, but they add no kill.
        EXPECT_EQ(scene.pref(vantor::keys::ACH_KillsVal), c.gold > 0 ? 1 : 0);
        EXPECT_EQ(scene.sharedAudio->oneShotCount(), sounds + 1) << "the sound plays all the same";
    }
}

TEST(GoldCoins, PlayTheirSoundOnTheSharedSourceWhateverTheVolume) {
    CoinScene scene(/*volume=*/0);
    int sounds = scene.sharedAudio->oneShotCount();
    scene.steps(2);
    EXPECT_FALSE(scene.coins);
    EXPECT_EQ(scene.sharedAudio->oneShotCount(), sounds + 1);
}

// --- contact ---

// Every item, from the scene's templates, placed where a touch of `toucher` reaches it.
struct ItemCase {
    const char* name;
    engine::TemplateRef vantor::gameScene::ItemTemplates::*slot;
    ItemKind kind;
};

const ItemCase itemCases[] = {
    {"double points", &vantor::gameScene::ItemTemplates::multiplierObj, ItemKind::doublePoints},
    {"rapid fire", &vantor::gameScene::ItemTemplates::rapidFire, ItemKind::rapidFire},
    {"nuke", &vantor::gameScene::ItemTemplates::nukeObj, ItemKind::nuke},
    {"freeze", &vantor::gameScene::ItemTemplates::freezeObj, ItemKind::freeze},
    {"gold coins", &vantor::gameScene::ItemTemplates::goldCoinsObj, ItemKind::goldCoins},
    {"invincibility", &vantor::gameScene::ItemTemplates::invObj, ItemKind::invincibility},
    {"weapon box", &vantor::gameScene::ItemTemplates::weaponBox, ItemKind::weaponBox},
};

TEST(Pickups, AnEnemyTouchingAnItemLeavesItWhereItIs) {
    for (const ItemCase& c : itemCases) {
        ActorScene scene;
        // Block 9 is away from the character on its start block, so the enemy is the one body that
        // can touch the item.
        Vec3 at = vantor::playfield::blockCentre(9);
        scene.addEnemy(1, {at.x, 0.8f, at.z});
        auto tmpl = vantor::gameScene::itemTemplates().*c.slot;
        vantor::spawnRules::ItemPlacement place = vantor::spawnRules::itemPlacement(c.kind);
        engine::Ref<engine::Object> item =
            &scene.world.spawn(*tmpl, {at.x + place.xShift, place.height, at.z}, tmpl->rotation);
        scene.steps(5);
        // A nuke that was picked up flies off and may still exist after five steps, so the
        // reference alone would not show a pickup; the two counters back it up.
        EXPECT_TRUE(item) << c.name;
        EXPECT_EQ(scene.world.prefs().getInt(vantor::keys::ACH_RobVal), 0) << c.name;
        EXPECT_EQ(scene.world.prefs().getInt(vantor::keys::ACH_AirstrikeVal), 0) << c.name;
    }
}

// Through the game scene: an item drawn onto the character's block, at the spawner's height
// and shift, is within the character's reach, and its touch is reported to the feed.
class ItemsInTheScene : public gametest::GameFixture {};

TEST_F(ItemsInTheScene, EachItemIsTaggedAndPickedUpWhereTheSpawnerPutsIt) {
    startGame();
    holdSpawns();
    EventLog log;
    log.listen(*gc);
    const vantor::GameSceneWiring& s = gc->scene;
    // Pointers to the scene's own slots, so an unset one is caught by the assertion below under
    // its item's name, before it is dereferenced.
    const std::pair<const engine::TemplateRef*, ItemKind> items[] = {
        {&s.multiplierObj, ItemKind::doublePoints},
        {&s.rapidFire, ItemKind::rapidFire},
        {&s.nukeObj, ItemKind::nuke},
        {&s.freezeObj, ItemKind::freeze},
        {&s.goldCoinsObj, ItemKind::goldCoins},
        {&s.invObj, ItemKind::invincibility},
        {&s.weaponBox, ItemKind::weaponBox}};
    Vec3 block = vantor::playfield::blockCentre(1);
    for (auto [tmpl, kind] : items) {
        std::string name = vantor::spawnRules::itemName(kind);
        ASSERT_TRUE(*tmpl) << name;
        vantor::spawnRules::ItemPlacement place = vantor::spawnRules::itemPlacement(kind);
        engine::Object& item =
            world.spawn(**tmpl, {block.x + place.xShift, place.height, block.z}, (*tmpl)->rotation);
        EXPECT_EQ(item.tag(), "powerUp") << name;
        // Taken before the frames run: the pickup destroys the object and leaves the plain
        // reference item dangling, while this one turns false.
        engine::Ref<engine::Object> ref = &item;
        frames(2);
        auto collected = log.of("pickup_collected");
        // Must stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(collected.empty()) << name << " was not picked up";
        EXPECT_EQ(field(collected.back(), "kind"), name);
        // The nuke flies off instead of vanishing.
        if (kind != ItemKind::nuke) {
            EXPECT_FALSE(ref) << name;
        }
        // Drops this item's event, so the next round finds its own and an item left lying shows up
        // as an empty list.
        log.events.clear();
    }
    // After one pickup of each of the seven items, each counter stands at 1, so no second item
    // raises it.
    EXPECT_EQ(pref(vantor::keys::ACH_RobVal), 1);
    EXPECT_EQ(pref(vantor::keys::ACH_AirstrikeVal), 1);
}

TEST_F(ItemsInTheScene, AnItemDrawReportsTheKindAndBlock) {
    startGame();
    holdSpawns();
    EventLog log;
    log.listen(*gc);
    world.prefs().setInt(vantor::keys::goldSpawnRate, 99 - 45);  // rolls 46..99: coins
    // No frames run between the draws and the count, so the coins stay where they were put.
    for (int i = 0; i < 20; ++i) gc->spawnItem();
    for (const auto& e : log.of("item_spawned")) {
        // stoi throws on an empty string, so an event with no block fails the test too.
        int block = std::stoi(field(e, "block"));
        EXPECT_GE(block, 1);
        EXPECT_LE(block, 15);
        EXPECT_NE(block, gc->progress.playerBlock);
    }
    // Each draw reported as coins made coins (none lies on the character's block to be taken).
    int coins = 0;
    for (const auto& e : log.of("item_spawned")) coins += field(e, "kind") == "gold_coins";
    EXPECT_GT(coins, 0);
    // Compares what the feed told with the objects in the world, found by the template's name.
    EXPECT_EQ(countNamed(gc->scene.goldCoinsObj->name), coins);
}

// --- the weapon box ---

TEST(WeaponBox, BringsTheRobotWhereItStoodTurnedAsTheRobotTemplate) {
    ActorScene scene;
    EventLog log;
    log.listen(*scene.gc);
    // 30 degrees here against -90 for the box, 120 apart, so a robot that took the box's heading
    // would fail the angle check.
    engine::Quat robotTurn = engine::Quat::yaw(30);
    // A bare tagged object with no controller, so it stays where it is put and its position can be
    // compared.
    auto robot = engine::makeTemplate(
        "Robot", [](engine::Object& o) { o.setTag("powerUp"); }, {}, robotTurn);
    auto box = engine::makeTemplate("Box", [robot](engine::Object& o) {
        o.add<engine::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        o.add<vantor::weaponBox>().robot = robot;
    });
    Vec3 at{scene.position().x, 0.67f, scene.position().z};
    engine::Ref<engine::Object> boxObject = &scene.world.spawn(*box, at, engine::Quat::yaw(-90));
    scene.steps(2);
    EXPECT_FALSE(boxObject);
    EXPECT_EQ(scene.world.prefs().getInt(vantor::keys::ACH_RobVal), 1);
    engine::Object* brought = scene.world.findByName("Robot");
    ASSERT_NE(brought, nullptr);
    EXPECT_NEAR(brought->transform().position().x, at.x, 1e-4f);
    EXPECT_NEAR(brought->transform().position().y, at.y, 1e-4f);
    EXPECT_NEAR(brought->transform().position().z, at.z, 1e-4f);
    EXPECT_LT(engine::Quat::angle(brought->transform().rotation(), robotTurn), 0.1f);
    // Exactly one robot, and an assertion because the next line indexes the list.
    ASSERT_EQ(log.of("robot_spawned").size(), 1u);
    EXPECT_EQ(field(log.of("robot_spawned")[0], "block"), "1");
}

// --- motion ---

// An item standing on block 9, out of the character's reach.
struct WaitingItem : ActorScene {
    engine::Ref<engine::Object> item;
    Vec3 start;
    explicit WaitingItem(const engine::TemplateRef& tmpl) {
        Vec3 c = vantor::playfield::blockCentre(9);
        start = {c.x - 0.3f, 0.8f, c.z};
        // Spawned unturned instead of with the template's rotation, so yaw() reads the item's own
        // turning from 0.
        item = &world.spawn(*tmpl, start, {});
    }
    Vec3 at() const { return item->transform().position(); }
    float yaw() const { return item->transform().rotation().yawDegrees(); }
};

TEST(Pickups, TheCirclingOnesGoRoundAPointJustRightOfWhereTheyAppeared) {
    for (auto slot : {&vantor::gameScene::ItemTemplates::multiplierObj,
                      &vantor::gameScene::ItemTemplates::rapidFire}) {
        WaitingItem scene(vantor::gameScene::itemTemplates().*slot);
        // The item starts on the left end of a circle of radius 0.3: a quarter turn brings its x
        // level with the centre, a half turn brings it to start.x + 0.6.
        Vec3 centre = scene.start + Vec3{0.3f, 0, 0};
        // A quarter turn (1.8 s) at 50 degrees a second, then the half turn (3.6 s).
        scene.steps(90);
        EXPECT_NEAR(std::hypot(scene.at().x - centre.x, scene.at().z - centre.z), 0.3f, 1e-3f);
        EXPECT_NEAR(scene.at().x, centre.x, 0.01f);
        // The sign is dropped because it depends on the way round, and at the half turn 180 and
        // -180 are the same heading.
        EXPECT_NEAR(std::fabs(scene.yaw()), 90, 1);
        scene.steps(90);
        EXPECT_NEAR(scene.at().x, scene.start.x + 0.6f, 0.01f);
        EXPECT_NEAR(scene.at().z, scene.start.z, 0.01f);
        EXPECT_NEAR(scene.at().y, scene.start.y, 1e-4f);
        EXPECT_NEAR(std::fabs(scene.yaw()), 180, 1) << "it turns with the circle";
    }
}

TEST(Pickups, TheFreezeSpinsInPlaceAndTheOthersStandStill) {
    {
        WaitingItem scene(vantor::gameScene::itemTemplates().freezeObj);
        scene.steps(60);  // 1.2 s: 60 degrees
        EXPECT_NEAR(scene.at().x, scene.start.x, 1e-4f);
        EXPECT_NEAR(scene.at().z, scene.start.z, 1e-4f);
        EXPECT_NEAR(scene.yaw(), 60, 1);
    }
    auto t = vantor::gameScene::itemTemplates();
    for (const auto& tmpl : {t.goldCoinsObj, t.invObj, t.weaponBox, t.nukeObj}) {
        WaitingItem scene(tmpl);
        scene.steps(60);
        EXPECT_NEAR(scene.at().x, scene.start.x, 1e-4f) << tmpl->name;
        // Height is checked as well: the nuke, which flies off when taken, must not rise while it
        // waits.
        EXPECT_NEAR(scene.at().y, scene.start.y, 1e-4f) << tmpl->name;
        EXPECT_NEAR(scene.yaw(), 0, 0.01f) << tmpl->name;
    }
}

}  // namespace
