#include "game/actors/bulletFly.h"

#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"

namespace vantor {

void bulletFly::onStart() {
    if (auto* shot = object().get<engine::AudioSource>()) {
        bool soundOn = world().prefs().getInt(keys::volume) != 0;
        shot->mute = !soundOn;
        if (soundOn) shot->play();
    }
    rb = object().get<engine::RigidBody>();
    if (rb) rb->velocity = transform().forward() * speed;
}

}  // namespace vantor
