// The pickups' timed effects in the game scene: how long each lasts by its upgrade level, a
// second pickup restarting it, what each does while it runs and after, the blinking of its
// label, and that effects run on through a lost life and a beaten level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actors/bulletFly.h"
#include "game/gameplay/GameEventFeed.h"
#include "tests/game/GameFixture.h"

namespace gametest {
namespace {

using Toggle = GameController::TextToggle;

struct EffectInfo {
    const char* name;
    Toggle which;
    const char* levelKey;
};

constexpr EffectInfo kEffects[] = {
    {"doublePoints", Toggle::Multiplier, "dpLv"},
    {"invincibility", Toggle::Invincible, "invLv"},
    {"freeze", Toggle::Freeze, "freezeLv"},
    {"rapidFire", Toggle::RapidFire, "rfLv"},
};

class PowerUps : public GameFixture {
protected:
    void SetUp() override {
        startGame();
        holdSpawns();
        gc->events.listen([this](const vantor::GameEvent& e) { events.push_back(e); });
    }

    void activate(Toggle which) {
        switch (which) {
            case Toggle::Multiplier:
                return gc->activateMultiplier();
            case Toggle::Invincible:
                return gc->activateInvincibility();
            case Toggle::Freeze:
                return gc->activateFreeze();
            case Toggle::RapidFire:
                return gc->activateRapidFire();
        }
    }
    bool active(Toggle which) const { return gc->powerUps[which].active; }
    engine::Text* label(Toggle which) const {
        switch (which) {
            case Toggle::Multiplier:
                return gc->labels.multiplierText.get();
            case Toggle::Invincible:
                return gc->labels.invText.get();
            case Toggle::Freeze:
                return gc->labels.freezeText.get();
            case Toggle::RapidFire:
                return gc->labels.rapidFireText.get();
        }
        return nullptr;
    }
    // Game seconds from now until the effect is over (checked frame by frame).
    double secondsUntilOver(Toggle which) {
        float from = world.now();
        runner.runUntil([&] { return !active(which); }, 30);
        return world.now() - from;
    }
    // Points a first colouring of this block brings now.
    int pointsFor(int block) {
        int before = gc->progress.score;
        gc->counter(block - 1);
        return gc->progress.score - before;
    }
    int eventsOf(const std::string& type) const {
        int n = 0;
        for (const auto& e : events)
            if (e.type == type) ++n;
        return n;
    }

    std::vector<vantor::GameEvent> events;
};

// --- durations ---

struct DurationCase {
    EffectInfo effect;
    int level;  // 0: the key is missing
    double seconds;
};

class PowerUpDuration : public PowerUps, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(PowerUpDuration, FollowsTheUpgradeLevel) {
    const DurationCase& c = GetParam();
    if (c.level == 0)
        world.prefs().deleteKey(c.effect.levelKey);
    else
        world.prefs().setInt(c.effect.levelKey, c.level);
    activate(c.effect.which);
    ASSERT_TRUE(active(c.effect.which));
    EXPECT_TRUE(shown(label(c.effect.which)));
    double lasted = secondsUntilOver(c.effect.which);
    if (c.level == 0) {
        // No duration and no earlier run: the end time 0 has passed at the next check.
        EXPECT_NEAR(lasted, runner.frameSeconds(), 1e-4);
    } else {
        EXPECT_GE(lasted, c.seconds - 1e-3);
        EXPECT_LE(lasted, c.seconds + runner.frameSeconds() + 1e-3);
    }
    EXPECT_FALSE(shown(label(c.effect.which)));
}

std::vector<DurationCase> durationCases() {
    const double seconds[] = {0, 5, 6, 7, 8, 10};
    std::vector<DurationCase> cases;
    for (const EffectInfo& e : kEffects)
        for (int level = 0; level <= 5; ++level) cases.push_back({e, level, seconds[level]});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachEffectAndLevel, PowerUpDuration, ::testing::ValuesIn(durationCases()),
                         [](const auto& p) {
                             return std::string(p.param.effect.name) + "Level" +
                                    std::to_string(p.param.level);
                         });

class PowerUpRestart : public PowerUps, public ::testing::WithParamInterface<EffectInfo> {};

TEST_P(PowerUpRestart, ASecondPickupStartsTheDurationAgainFromNow) {
    const EffectInfo& e = GetParam();
    world.prefs().setInt(e.levelKey, 5);
    activate(e.which);
    seconds(4);
    activate(e.which);
    // 10 s from the second pickup: neither the 6 s left of the first nor 6 + 10.
    double lasted = secondsUntilOver(e.which);
    EXPECT_GE(lasted, 10 - 1e-3);
    EXPECT_LE(lasted, 10 + runner.frameSeconds() + 1e-3);
    EXPECT_EQ(eventsOf("effect_started"), 2);
    EXPECT_EQ(eventsOf("effect_ended"), 1);
}

INSTANTIATE_TEST_SUITE_P(EachEffect, PowerUpRestart, ::testing::ValuesIn(kEffects),
                         [](const auto& p) { return std::string(p.param.name); });

// Each running effect shows the whole seconds it has left beside its name, counting down.
TEST_P(PowerUpRestart, ItsLabelCountsDownTheSecondsLeft) {
    const EffectInfo& e = GetParam();
    world.prefs().setInt(e.levelKey, 5);  // 10 s
    activate(e.which);
    frames(1);
    engine::Object& shownLabel = label(e.which)->object();
    auto* timeLeft = shownLabel.transform().children().at(0)->get<engine::Text>();
    ASSERT_NE(timeLeft, nullptr);
    EXPECT_EQ(timeLeft->text, "10s");
    seconds(3.5);
    EXPECT_EQ(timeLeft->text, "7s");
    EXPECT_TRUE(shownLabel.activeSelf());
}

// --- what each effect does ---

TEST_F(PowerUps, DoublePointsCountsFromTheNextCheckUntilItsEnd) {
    activate(Toggle::Multiplier);
    EXPECT_EQ(pointsFor(2), 50);  // picked up this frame: the factor comes with the next check
    frames(1);
    EXPECT_EQ(gc->progress.multiplier, 2);
    EXPECT_EQ(pointsFor(3), 100);
    gc->addScore(30);
    EXPECT_EQ(gc->progress.score, 50 + 50 + 100 + 60);
    secondsUntilOver(Toggle::Multiplier);
    EXPECT_EQ(gc->progress.multiplier, 1);
    EXPECT_EQ(pointsFor(4), 50);
}

TEST_F(PowerUps, DoublePointsUsesTheSavedMultiplier) {
    world.prefs().setInt("multiplier", 3);
    activate(Toggle::Multiplier);
    frames(1);
    EXPECT_EQ(pointsFor(2), 150);
}

class RapidFireRate : public PowerUps, public ::testing::WithParamInterface<int> {};

TEST_P(RapidFireRate, ShootsAtOnceThenEvery015SecondsAndReturnsToTheNormalRate) {
    int frLv = GetParam();
    world.prefs().setInt("frLv", frLv);
    frames(10);
    ASSERT_GT(pc->nextShot, world.now());
    activate(Toggle::RapidFire);
    EXPECT_EQ(pc->nextShot, 0);
    frames(1);
    EXPECT_FLOAT_EQ(pc->fireRate, 0.15f);
    // The shot of that step came at once and set the next one 0.15 s on.
    EXPECT_NEAR(pc->nextShot - world.now(), 0.15f - runner.frameSeconds(), 0.021);
    secondsUntilOver(Toggle::RapidFire);
    EXPECT_FLOAT_EQ(pc->fireRate, 1.05f - 0.05f * static_cast<float>(frLv));
}

INSTANTIATE_TEST_SUITE_P(FireRateLevels, RapidFireRate, ::testing::Values(1, 10));

TEST_F(PowerUps, FreezeHoldsEnemiesThatSpawnDuringItAndReleasesAllTogether) {
    // Both off the line of the character's shots (down-left from block 1).
    auto early = addEnemy(13, false);
    activate(Toggle::Freeze);
    EXPECT_TRUE(early->isFrozen());  // at once, not at the next check
    seconds(2);
    auto late = addEnemy(15, false);  // as the spawner adds one during the freeze
    frames(1);
    EXPECT_TRUE(late->isFrozen());
    float before = world.now();
    runner.runUntil([&] { return !early->isFrozen() || !late->isFrozen(); }, 10);
    EXPECT_FALSE(early->isFrozen());
    EXPECT_FALSE(late->isFrozen());
    EXPECT_FALSE(active(Toggle::Freeze));
    // Their next moves come after the normal wait from the release.
    EXPECT_NEAR(early->nextMoveTime(), world.now() + 2, 0.03);
    EXPECT_GT(world.now() - before, 2.9);
}

// Each look an enemy can carry under the ice, and how the spawner gives it.
struct LookCase {
    const char* name;
    engine::MaterialRef vantor::GameSceneWiring::*look;  // null: the template's own
    void (vantor::enemyController::*mark)();
};

TEST_F(PowerUps, FrozenEnemiesShowTheIceAndGetTheirOwnLookBackAtTheThaw) {
    const LookCase cases[] = {
        {"plain", nullptr, nullptr},
        {"golden", &vantor::GameSceneWiring::buffColor, &vantor::enemyController::doubleHealth},
        {"poisoned", &vantor::GameSceneWiring::poisonedColor, &vantor::enemyController::Poison},
        {"slowed", &vantor::GameSceneWiring::slowedColor, &vantor::enemyController::Slowed},
    };
    const engine::MaterialRef& ice = gc->scene.frozenColor;
    ASSERT_TRUE(ice);
    struct Placed {
        engine::Ref<vantor::enemyController> enemy;
        engine::MaterialRef look;
    };
    std::vector<Placed> placed;
    // Off the line of the character's shots (down-left from block 1), as block 9 is.
    int block = 12;
    for (const LookCase& c : cases) {
        auto enemy = addEnemy(block++, false);
        auto* renderer = enemy->object().get<engine::MeshRenderer>();
        if (c.look) renderer->setSharedMaterial(gc->scene.*c.look);
        if (c.mark) (enemy.get()->*c.mark)();
        placed.push_back({enemy, renderer->sharedMaterial()});
        EXPECT_NE(renderer->sharedMaterial(), ice) << c.name;
    }
    auto material = [](const Placed& p) {
        return p.enemy->object().get<engine::MeshRenderer>()->sharedMaterial();
    };
    activate(Toggle::Freeze);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(placed[i].enemy->isIcy()) << cases[i].name;
        EXPECT_EQ(material(placed[i]), ice) << cases[i].name;
    }
    seconds(2);
    auto late = addEnemy(9, false);  // spawned during the freeze
    engine::MaterialRef lateLook = late->object().get<engine::MeshRenderer>()->sharedMaterial();
    frames(1);
    EXPECT_EQ(late->object().get<engine::MeshRenderer>()->sharedMaterial(), ice);
    placed.push_back({late, lateLook});

    runner.runUntil([&] { return !active(Toggle::Freeze); }, 10);
    ASSERT_FALSE(active(Toggle::Freeze));
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_FALSE(placed[i].enemy->isIcy()) << i;
        EXPECT_EQ(material(placed[i]), placed[i].look) << i;
    }
    EXPECT_TRUE(placed[1].enemy->isBuffed());
    EXPECT_EQ(material(placed[1]), gc->scene.buffColor);  // the golden one is still golden
}

TEST_F(PowerUps, AGoldenEnemyHitUnderTheIceThawsToThePlainLook) {
    auto enemy = addEnemy(13, false);
    auto* renderer = enemy->object().get<engine::MeshRenderer>();
    engine::MaterialRef plain = renderer->sharedMaterial();
    enemy->doubleHealth();
    renderer->setSharedMaterial(gc->scene.buffColor);
    activate(Toggle::Freeze);
    // A bullet that stands on the enemy: the hit takes one of its two points of health.
    engine::Object& bullet =
        world.spawn(*pc->bullet, enemy->object().transform().position(), engine::Quat{});
    bullet.get<vantor::bulletFly>()->speed = 0;
    frames(2);
    ASSERT_TRUE(enemy);
    ASSERT_EQ(enemy->health, 1);
    EXPECT_EQ(renderer->sharedMaterial(), gc->scene.frozenColor);  // the ice stays on
    runner.runUntil([&] { return !active(Toggle::Freeze); }, 10);
    EXPECT_EQ(renderer->sharedMaterial(), plain);
}

TEST_F(PowerUps, InvincibilityShowsTheBuffedLookAndSurvivesContact) {
    auto& renderer = *pc->MeshRenderer;
    ASSERT_EQ(renderer.sharedMaterial(), gc->scene.playerMat);
    activate(Toggle::Invincible);
    frames(1);
    EXPECT_TRUE(pc->invincible);
    EXPECT_EQ(renderer.sharedMaterial(), gc->scene.buffColor);

    auto enemy = addEnemy(2);
    player->transform().setPosition({-1, 0.5f, 2});  // onto block 2
    frames(2);
    EXPECT_FALSE(enemy);  // the enemy dies on contact
    EXPECT_EQ(gc->progress.lives, 3);
    EXPECT_FALSE(playerDead());

    secondsUntilOver(Toggle::Invincible);
    EXPECT_FALSE(pc->invincible);
    EXPECT_EQ(renderer.sharedMaterial(), gc->scene.playerMat);
    addEnemy(2);
    frames(2);
    EXPECT_EQ(gc->progress.lives, 2);
}

// --- blinking ---

struct BlinkCase {
    const char* name;
    float secondsLeft;
    double firstWait;
};

class PowerUpBlink : public PowerUps, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(PowerUpBlink, TheNextFlipWaitsATenthOfTheTimeLeftOrOneTenthInTheLastSecond) {
    const BlinkCase& c = GetParam();
    world.prefs().setInt("dpLv", 5);
    activate(Toggle::Multiplier);
    engine::Text* text = label(Toggle::Multiplier);
    frames(5);
    EXPECT_TRUE(shown(text));  // no blinking with more than three seconds left
    // The next check sees exactly this much left.
    gc->powerUps[vantor::TimedEffect::Multiplier].endTime =
        world.now() + static_cast<float>(runner.frameSeconds()) + c.secondsLeft;
    frames(1);
    EXPECT_FALSE(shown(text));  // the first flip comes at once and closes the gate
    const bool& gate = gc->powerUps[vantor::TimedEffect::Multiplier].gate;
    EXPECT_FALSE(gate);
    float firstFlip = world.now();
    runner.runUntil([&] { return gate; }, 2);
    EXPECT_NEAR(world.now() - firstFlip, c.firstWait + runner.frameSeconds() / 2,
                runner.frameSeconds() / 2 + 1e-3);
    EXPECT_FALSE(shown(text));
    frames(1);  // the next check after the gate opens flips the label back
    EXPECT_TRUE(shown(text));
}

INSTANTIATE_TEST_SUITE_P(TimeLeft, PowerUpBlink,
                         ::testing::Values(BlinkCase{"TwoAndAHalf", 2.5f, 0.25},
                                           BlinkCase{"Two", 2.0f, 0.2},
                                           BlinkCase{"PointEight", 0.8f, 0.1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PowerUps, FourLabelsBlinkOnTheirOwnGates) {
    for (const EffectInfo& e : kEffects) world.prefs().setInt(e.levelKey, 1);
    activate(Toggle::Multiplier);
    seconds(2.5);
    activate(Toggle::Freeze);  // 5 s from now: not blinking yet while double points blinks
    int multiplierFlips = 0, freezeFlips = 0;
    bool m = shown(label(Toggle::Multiplier)), f = shown(label(Toggle::Freeze));
    for (int i = 0; i < 50; ++i) {
        frames(1);
        if (shown(label(Toggle::Multiplier)) != m) ++multiplierFlips, m = !m;
        if (shown(label(Toggle::Freeze)) != f) ++freezeFlips, f = !f;
    }
    EXPECT_GE(multiplierFlips, 3);
    EXPECT_EQ(freezeFlips, 0);
    EXPECT_TRUE(shown(label(Toggle::Freeze)));
}

// --- through a lost life and a beaten level ---

TEST_F(PowerUps, EffectsRunOnThroughALostLifeAndABeatenLevel) {
    for (const EffectInfo& e : kEffects) world.prefs().setInt(e.levelKey, 5);
    for (const EffectInfo& e : kEffects) activate(e.which);
    frames(1);
    gc->killPlayer();
    seconds(3.6);  // the ready/go sequence
    ASSERT_FALSE(gc->progress.lifeMethodRunning);
    gc->progress.allTouched = true;
    frames(1);  // the field is clear: the level is beaten
    ASSERT_EQ(gc->progress.level, 2);
    for (const EffectInfo& e : kEffects) EXPECT_TRUE(active(e.which)) << e.name;
    EXPECT_EQ(gc->progress.multiplier, 2);
    EXPECT_TRUE(pc->invincible);
    EXPECT_FLOAT_EQ(pc->fireRate, 0.15f);
    seconds(6.5);  // 10 s after the pickups
    for (const EffectInfo& e : kEffects) EXPECT_FALSE(active(e.which)) << e.name;
}

TEST_F(PowerUps, AFreezeThatEndsDuringTheReadyGoSequenceLeavesTheEnemiesToIt) {
    auto enemy = addEnemy(15, false);
    activate(Toggle::Freeze);  // level 1: 5 s
    seconds(4);
    gc->killPlayer();
    seconds(1.5);
    ASSERT_FALSE(active(Toggle::Freeze));
    ASSERT_TRUE(gc->progress.lifeMethodRunning);
    EXPECT_TRUE(enemy->isFrozen());
    EXPECT_FALSE(enemy->isIcy());  // the ice goes with the effect; the sequence's hold stays
    runner.runUntil([&] { return !gc->progress.lifeMethodRunning; }, 5);
    EXPECT_FALSE(enemy->isFrozen());
}

TEST_F(PowerUps, StartAndEndAreReportedWithTheirKind) {
    world.prefs().deleteKey("invLv");
    activate(Toggle::Invincible);
    frames(1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].toJson(),
              "{\"t\":0.02,\"event\":\"effect_started\",\"kind\":\"invincibility\",\"level\":0,"
              "\"restarted\":false}");
    EXPECT_EQ(events[1].toJson(),
              "{\"t\":0.04,\"event\":\"effect_ended\",\"kind\":\"invincibility\"}");
}

}  // namespace
}  // namespace gametest
