#pragma once
// The world's physics system: integrates rigid bodies and finds trigger overlaps once per
// fixed step. Begin events go out for pairs that started overlapping this step and end events
// for pairs that stopped, sorted by (lower object id, higher object id, then the two colliders
// in the order they became active); within a pair the object with the lower id hears first.
// A pair whose collider or object was destroyed, disabled or deactivated (or whose objects no
// longer carry a body) is dropped silently: no end event; it begins again if it comes back.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/BroadPhase.h"
#include "engine/Collider.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class World;
class Object;
class RigidBody;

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
    // The list lives until the next call.
    const std::vector<TriggerEvent>& updateOverlaps(World& world);
    // Forgets every pair (on scene load).
    void reset() {
        overlapping_.clear();
        current_.clear();
    }

private:
    friend class RigidBody;
    friend class Collider;

    struct BodyEntry {
        RigidBody* body;
        std::shared_ptr<LifeToken> life;  // tells a freed body from a live one
    };
    // Colliders are known by a serial number given each time one becomes active: a pair key
    // can never be mistaken for another collider that later takes the same memory.
    struct ColliderEntry {
        Collider* collider;
        std::shared_ptr<LifeToken> life;
        std::uint64_t serial;
        Object* object;
        bool tested = false;   // active and enabled this step
        bool hasBody = false;  // its object has an active body
        ColliderShape shape{};
        Aabb box{};
    };
    struct PairKey {
        std::uint64_t lowObject, highObject;  // object ids
        std::uint64_t lowSerial, highSerial;  // the colliders on those objects
        Object* low;
        Object* high;
        bool operator<(const PairKey& o) const {
            if (lowObject != o.lowObject) return lowObject < o.lowObject;
            if (highObject != o.highObject) return highObject < o.highObject;
            if (lowSerial != o.lowSerial) return lowSerial < o.lowSerial;
            return highSerial < o.highSerial;
        }
        bool sameAs(const PairKey& o) const { return !(*this < o) && !(o < *this); }
    };

    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);

    void refreshColliders();
    void findOverlaps();
    void diff(std::vector<TriggerEvent>& events) const;
    const ColliderEntry* findTested(std::uint64_t serial) const;
    bool stillTested(const PairKey& key) const;

    std::vector<BodyEntry> bodies_;         // in the order they became active
    std::vector<ColliderEntry> colliders_;  // ascending serial
    std::uint64_t nextSerial_ = 1;
    bool collidersChanged_ = true;
    bool bodiesChanged_ = true;
    std::vector<const Object*> bodyObjects_;    // objects with an active body, sorted by address
    std::vector<BroadPhase::Item> broadItems_;  // this step's tested colliders (reused storage)
    BroadPhase broadPhase_;
    std::vector<PairKey> overlapping_;  // last step's pairs, sorted
    std::vector<PairKey> current_;      // this step's pairs (reused storage)
    std::vector<TriggerEvent> events_;  // this step's events (reused storage)
};

}  // namespace engine
