#pragma once
// What the pickups share: the game controller they report to, the shared one-shot source, the
// event each collection writes to the feed, and the circling and spinning motions.

#include "engine/AudioClip.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/gameplay/SpawnRules.h"

namespace vantor {

class GameController;

namespace pickup {

// Turning speed of the circling and spinning pickups, degrees per second of game time.
inline constexpr float kTurnDegreesPerSecond = 50;
// The circling pickups go round a point this far to the right (+x) of where they appeared.
inline constexpr float kCircleOffset = 0.3f;

bool isPlayer(const engine::Object& other);
// The component of the object tagged "GameController", or nullptr.
GameController* gameOf(engine::World& world);
// Plays `clip` once on the source of the object tagged "audio", if there is one.
void playShared(engine::World& world, const engine::AudioClipRef& clip);
// Writes "pickup_collected" with the item's name to the controller's feed.
void reportCollected(engine::World& world, spawnRules::ItemKind kind);
// Turns `transform` by `degrees` about the vertical through `centre`: its position moves along
// the circle and it turns by the same angle.
void turnAbout(engine::Transform& transform, engine::Vec3 centre, float degrees);

}  // namespace pickup
}  // namespace vantor
