#pragma once
// The world's physics system: integrates rigid bodies and finds trigger overlaps once per
// fixed step. Begin events go out for pairs that started overlapping this step and end events
// for pairs that stopped, sorted by (lower object id, higher object id); within a pair the
// object with the lower id hears first. A pair whose object was destroyed or deactivated is
// dropped silently.

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "engine/Math.h"

namespace engine {

class World;
class Object;
class Collider;

struct TriggerEvent {
    bool begin;  // false: end
    Object* first;
    Object* second;
};

class Physics {
public:
    Vec3 gravity{0, -9.81f, 0};

    // Moves every non-kinematic body of an active object by one step of dt seconds.
    void integrate(World& world, float dt);
    // Compares the overlapping pairs with the previous step's and returns the events, in order.
    std::vector<TriggerEvent> updateOverlaps(World& world);
    // Forgets every pair (on scene load).
    void reset() { overlapping_.clear(); }

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> overlapping_;  // collider pair keys
};

}  // namespace engine
