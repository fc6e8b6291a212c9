// The event feed: each way an enemy can die is reported with its cause, and events become one
// JSON object each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gameplay/GameEventFeed.h"
#include "tests/game/ActorTestScene.h"

namespace actortest {
namespace {

using vantor::enemyController;
using vantor::GameEvent;

// Gives the centre of a block at the height an enemy rests at, unless the caller passes another,
// as the bullet case does with 1.
Vec3 on(int block, float y = enemyController::kRestHeight) {
    Vec3 c = vantor::playfield::blockCentre(block);
    return {c.x, y, c.z};
}

// Returns the first field of that name as text, so one comparison serves strings, ints and bools.
// A missing field gives an empty string, the same as a field that holds one. The final std::get
// throws if the value is none of the three types.
std::string field(const GameEvent& event, const std::string& name) {
    for (const auto& [key, value] : event.fields)
        if (key == name) {
            if (auto* s = std::get_if<std::string>(&value)) return *s;
            if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
            return std::get<bool>(value) ? "true" : "false";
        }
    return "";
}

struct DeathCase {
    const char* name;
    const char* cause;
    const char* kind;  // empty when the enemy was gone before the controller could look
    // A plain function pointer, so the lambdas in the table cannot capture anything and work only
    // on the scene and enemy they are given.
    void (*kill)(ActorScene&, enemyController&);
};

class EnemyDeathEvent : public ::testing::TestWithParam<DeathCase> {};

TEST_P(EnemyDeathEvent, NamesItsCauseAndKind) {
    const DeathCase& c = GetParam();
    ActorScene s({.startBlock = 1});
    std::vector<GameEvent> events;
    // The listener stores events of whatever type it receives; the loop below keeps just the
    // deaths.
    s.gc->events.listen([&events](const GameEvent& e) { events.push_back(e); });
    auto& enemy = s.addEnemy(2, on(8));
    c.kill(s, enemy);
    // Some cases only move the enemy, so its death comes about while the scene steps, not inside
    // kill.
    s.steps(3);
    std::vector<GameEvent> kills;
    for (const GameEvent& e : events)
        if (e.type == "enemy_killed") kills.push_back(e);
    // One death must give exactly one event, so a second report fails too. The assert also
    // protects the kills[0] accesses after it.
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(field(kills[0], "cause"), c.cause);
    EXPECT_EQ(field(kills[0], "kind"), c.kind);
}

// The expected kind "2" is the first argument of addEnemy above. Where destroyNow removes the
// object directly, the cause is still reported but the kind comes out empty.
INSTANTIATE_TEST_SUITE_P(
    Causes, EnemyDeathEvent,
    ::testing::Values(
        DeathCase{"bullet", "bullet", "2",
                  [](ActorScene& s, enemyController&) { s.fireBulletAt(on(8, 1), 3); }},
        DeathCase{"contact", "contact", "2",
                  [](ActorScene& s, enemyController& e) {
                      e.transform().setPosition(s.position() + Vec3{0, 0.3f, 0});
                  }},
        DeathCase{"outOfBounds", "boundary", "2",
                  [](ActorScene&, enemyController& e) {
                      e.transform().setPosition({9, 0.8f, 0});
                  }},
        DeathCase{"removedByTheBoundary", "boundary", "",
                  [](ActorScene& s, enemyController& e) { s.world.destroyNow(e.object()); }},
        DeathCase{"ability", "ability", "2",
                  [](ActorScene& s, enemyController& e) { s.gc->killEnemy(e.object(), true); }}),
    [](const ::testing::TestParamInfo<DeathCase>& p) { return p.param.name; });

// Time is written with two decimals, 12.345 as 12.35. Ints and bools appear without quotes, and
// the quote inside a"b gets a backslash so that it does not end the string early.
TEST(GameEventJson, IsOneObjectWithTimeTypeAndFieldsInOrder) {
    GameEvent event{12.345f, "enemy_spawned", {{"kind", 3}, {"golden", true}, {"name", "a\"b"}}};
    EXPECT_EQ(event.toJson(),
              "{\"t\":12.35,\"event\":\"enemy_spawned\",\"kind\":3,\"golden\":true,"
              "\"name\":\"a\\\"b\"}");
}

}  // namespace
}  // namespace actortest
