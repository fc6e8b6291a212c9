#pragma once
// The nuke pickup. The character's touch counts towards "ACH_AirstrikeVal", lights its
// particle effects and sends it straight up for 2.5 s; then it turns over and falls. When the
// falling nuke meets the object tagged "platform" it blasts: the blast effect and sound, 1000
// points through the controller's `addScore` (so the multiplier applies), and 0.2 s later every
// enemy on the controller's list is killed (the kill abilities may act on each) and the nuke
// goes. Its object has a RigidBody and a trigger collider; particle effects sit on it or its
// children.
//
// Neither flag is cleared again, so a further "platform" contact within those 0.2 s blasts
// again (effect, sound, points and kills).

#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/ParticleEffect.h"
#include "engine/Ref.h"
#include "engine/RigidBody.h"
#include "engine/Routine.h"
#include "engine/Template.h"

namespace vantor {

class nukeController : public engine::Component {
public:
    static constexpr float kPush = 100;  // up, then down, one step each
    static constexpr float kFlightSeconds = 2.5f;
    static constexpr float kBlastDelay = 0.2f;  // from the blast to the kills
    static constexpr int kBlastPoints = 1000;

    // --- set by the scene ---
    engine::TemplateRef effect;  // the blast, spawned at the template's own pose
    engine::AudioClipRef boom;   // the blast sound

    bool moving = false;   // the flight has begun: further touches are ignored
    bool falling = false;  // on its way down: the next "platform" contact blasts

protected:
    void onStart() override;
    void onTriggerBegin(engine::Object& other) override;

private:
    void blast();
    engine::Routine flyFall();
    engine::Routine killEnemies();

    std::vector<engine::Ref<engine::ParticleEffect>> particles;
    engine::Ref<engine::RigidBody> rb;
};

}  // namespace vantor
