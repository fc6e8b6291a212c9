// Each effect pickup calls its operation of the game controller once and goes. The operations
// are counted by the stand-ins of PowerUpStubs.h until the timed effects exist; then these
// checks move to the effects' own flags.

#include <gtest/gtest.h>

#include "ActorTestScene.h"
#include "game/gameplay/PowerUpStubs.h"
#include "game/scenes/PickupTemplates.h"

namespace {

using Templates = vantor::gameScene::ItemTemplates;
using vantor::powerUpStubs::Calls;

TEST(PickupCalls, EachEffectPickupCallsItsOperationOnceAndGoes) {
    struct Case {
        engine::TemplateRef Templates::*slot;
        int Calls::*calls;
        float height;
    };
    const Case cases[] = {{&Templates::multiplierObj, &Calls::multiplier, 0.8f},
                          {&Templates::rapidFire, &Calls::rapidFire, 0.8f},
                          {&Templates::freezeObj, &Calls::freeze, 1.0f},
                          {&Templates::invObj, &Calls::invincibility, 0.67f}};
    for (const Case& c : cases) {
        actortest::ActorScene scene;
        vantor::powerUpStubs::reset();
        auto tmpl = vantor::gameScene::itemTemplates().*c.slot;
        engine::Ref<engine::Object> item = &scene.world.spawn(
            *tmpl, {scene.position().x - 0.3f, c.height, scene.position().z}, tmpl->rotation);
        scene.steps(5);
        EXPECT_FALSE(item) << tmpl->name;
        Calls made = vantor::powerUpStubs::calls();
        EXPECT_EQ(made.*c.calls, 1) << tmpl->name;
        EXPECT_EQ(made.multiplier + made.rapidFire + made.freeze + made.invincibility, 1)
            << tmpl->name << " calls only its own operation";
    }
}

}  // namespace
