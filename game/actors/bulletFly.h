#pragma once
// A bullet: flies at `speed` along its object's forward axis from the moment it is first
// enabled, with its shot sound unless the game is muted. Enemies destroy it on contact and the
// playfield boundary when it leaves. Its object carries the tag "bullet", a RigidBody, a
// trigger collider and an AudioSource.

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/RigidBody.h"

namespace vantor {

class bulletFly : public engine::Component {
public:
    float speed = 10;  // units per second, set by the scene
    int damage = 1;    // health taken from an enemy per hit, set by the scene

protected:
    void onStart() override;

private:
    engine::Ref<engine::RigidBody> rb;
};

}  // namespace vantor
