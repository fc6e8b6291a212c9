/*
 * Launches the bullet once, at start, and leaves the flight to the physics body.
 */
#include "game/actors/bulletFly.h"

#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedData.h"

namespace vantor {

void bulletFly::onStart() {
    if (auto* shot = object().get<engine::AudioSource>()) {
        bool soundOn = savedData::soundOn(world().prefs());
        shot->mute = !soundOn;
        if (soundOn) shot->play();
    }
    rb = object().get<engine::RigidBody>();
    // The direction is read once here, so turning the object later does not bend its path.
    if (rb) rb->velocity = transform().forward() * speed;
}

}  // namespace vantor
