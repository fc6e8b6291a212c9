// Each effect pickup starts its own timed effect, and only that one, and goes.

#include <gtest/gtest.h>

#include "ActorTestScene.h"
#include "game/scenes/PickupTemplates.h"

namespace {

using Templates = vantor::gameScene::ItemTemplates;
using vantor::TimedEffect;

TEST(PickupEffects, EachEffectPickupStartsItsEffectOnlyAndGoes) {
    struct Case {
        // A pointer to member, so the table names a field of ItemTemplates and the template itself
        // is looked up when its case runs.
        engine::TemplateRef Templates::*slot;
        TimedEffect effect;
        float height;
    };
    const Case cases[] = {{&Templates::multiplierObj, TimedEffect::Multiplier, 0.8f},
                          {&Templates::rapidFire, TimedEffect::RapidFire, 0.8f},
                          {&Templates::freezeObj, TimedEffect::Freeze, 1.0f},
                          {&Templates::invObj, TimedEffect::Invincible, 0.67f}};
    for (const Case& c : cases) {
        // Each case gets its own scene, so an effect started by an earlier pickup cannot count
        // here.
        actortest::ActorScene scene;
        // First-level effects, so each runs on past the next check.
        for (const char* level : {"dpLv", "rfLv", "freezeLv", "invLv"})
            scene.world.prefs().setInt(level, 1);
        auto tmpl = vantor::gameScene::itemTemplates().*c.slot;
        // The reference turns false once the object is gone; the item starts 0.3 to the left,
        // still within reach.
        engine::Ref<engine::Object> item = &scene.world.spawn(
            *tmpl, {scene.position().x - 0.3f, c.height, scene.position().z}, tmpl->rotation);
        scene.steps(5);
        EXPECT_FALSE(item) << tmpl->name;
        // Comparing both flags checks the other effects too: the freeze case wants active true for
        // Freeze and false for the rest.
        for (const vantor::TimedEffectKind& kind : vantor::timedEffectKinds)
            EXPECT_EQ(scene.gc->powerUps[kind.effect].active, kind.effect == c.effect)
                << tmpl->name << " / " << kind.eventName;
    }
}

}  // namespace
