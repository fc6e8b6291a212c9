// Each effect pickup starts its own timed effect, and only that one, and goes.

#include <gtest/gtest.h>

#include "ActorTestScene.h"
#include "game/scenes/PickupTemplates.h"

namespace {

using Templates = vantor::gameScene::ItemTemplates;
using Timers = vantor::PowerUpTimers;

TEST(PickupEffects, EachEffectPickupStartsItsEffectOnlyAndGoes) {
    struct Case {
        engine::TemplateRef Templates::*slot;
        bool Timers::*active;
        float height;
    };
    const Case cases[] = {{&Templates::multiplierObj, &Timers::multiplierActive, 0.8f},
                          {&Templates::rapidFire, &Timers::rapidActive, 0.8f},
                          {&Templates::freezeObj, &Timers::freezeActive, 1.0f},
                          {&Templates::invObj, &Timers::invActive, 0.67f}};
    const bool Timers::*all[] = {&Timers::multiplierActive, &Timers::rapidActive,
                                 &Timers::freezeActive, &Timers::invActive};
    for (const Case& c : cases) {
        actortest::ActorScene scene;
        // First-level effects, so each runs on past the next check.
        for (const char* level : {"dpLv", "rfLv", "freezeLv", "invLv"})
            scene.world.prefs().setInt(level, 1);
        auto tmpl = vantor::gameScene::itemTemplates().*c.slot;
        engine::Ref<engine::Object> item = &scene.world.spawn(
            *tmpl, {scene.position().x - 0.3f, c.height, scene.position().z}, tmpl->rotation);
        scene.steps(5);
        EXPECT_FALSE(item) << tmpl->name;
        const Timers& timers = scene.gc->powerUps;
        for (const bool Timers::*flag : all)
            EXPECT_EQ(timers.*flag, flag == c.active) << tmpl->name;
    }
}

}  // namespace
