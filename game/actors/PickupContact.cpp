/*
 * Runs its lookups by tag afresh on each call and keeps no state, so a scene lacking the
 * controller or the audio object simply gets no event or sound.
 */
#include "game/actors/PickupContact.h"

#include <string>

#include "engine/AudioSource.h"
#include "engine/Object.h"
#include "game/gameplay/GameController.h"

namespace vantor::pickup {

bool isPlayer(const engine::Object& other) {
    return other.tag() == "Player";
}

GameController* gameOf(engine::World& world) {
    engine::Object* controller = world.findWithTag("GameController");
    return controller ? controller->get<GameController>() : nullptr;
}

void playShared(engine::World& world, const engine::AudioClipRef& clip) {
    if (!clip) return;
    engine::Object* audio = world.findWithTag("audio");
    if (auto* source = audio ? audio->get<engine::AudioSource>() : nullptr)
        source->playOneShot(clip);
}

void reportCollected(engine::World& world, spawnRules::ItemKind kind) {
    if (GameController* game = gameOf(world))
        game->events.emit(world.now(), "pickup_collected",
                          {{"kind", std::string(spawnRules::itemName(kind))}});
}

void turnAbout(engine::Transform& transform, engine::Vec3 centre, float degrees) {
    engine::Quat turn = engine::Quat::axisAngle({0, 1, 0}, degrees);
    // The offset from the centre is rotated and added back, so its length holds; with the centre
    // at the object's own position the offset is zero and only the rotation changes.
    transform.setPosition(centre + turn * (transform.position() - centre));
    transform.setRotation(turn * transform.rotation());
}

}  // namespace vantor::pickup
