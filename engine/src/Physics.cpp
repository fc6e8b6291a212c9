/*
 * Moves rigid bodies by one time step and turns collider overlaps into begin and end events.
 * integrate works on the body list alone; updateOverlaps takes fresh collider poses, lists the
 * overlapping pairs in sorted order and compares them with the list of the previous call. Both
 * component lists hold life tokens, so an entry whose component was freed can be dropped without
 * reading the component. The changed flags tell the next refresh that its record of which objects
 * carry a body must be rebuilt.
 */
#include "engine/Physics.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/RigidBody.h"
#include "engine/Transform.h"

namespace engine {

namespace {

// Semi-implicit Euler: the new velocity moves the body.
void stepBody(RigidBody& body, Vec3 gravity, float dt) {
    Vec3 acceleration = body.pendingAcceleration();
    if (body.useGravity) acceleration += gravity;
    // Cleared once read, so the next step does not count it again.
    body.clearPending();

    Vec3 v = body.velocity + acceleration * dt;
    // The divisor is never below 1, so drag slows the body but cannot reverse it, however long the
    // step: drag 2 with dt 0.5 gives a factor of 1 / (1 + 1) = 0.5.
    v *= 1.0f / (1.0f + std::max(body.drag, 0.0f) * dt);
    body.velocity = v;
    Transform& transform = body.transform();
    if (v != Vec3{}) transform.setPosition(transform.position() + v * dt);

    Vec3 w = body.angularVelocity * (1.0f / (1.0f + std::max(body.angularDrag, 0.0f) * dt));
    body.angularVelocity = w;
    float speed = w.length();
    // A zero w has no axis to turn about.
    if (speed > 0) {
        // Turn about the world-space axis of w by |w| dt radians.
        Quat turn = Quat::axisAngle(w, speed * dt * kRadToDeg);
        // Normalizing each time keeps rounding errors from building up over many steps.
        transform.setRotation((turn * transform.rotation()).normalized());
    }
}

}  // namespace

void Physics::integrate(World& /*world*/, float dt) {
    if (dt <= 0) return;
    // The index moves on only past a living entry: erasing shifts the next one into slot i, which
    // must then be looked at too.
    for (std::size_t i = 0; i < bodies_.size();) {
        BodyEntry& entry = bodies_[i];
        // Freed without being disabled first: forget it without touching its memory.
        if (!entry.life->alive) {
            bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(i));
            bodiesChanged_ = true;
            continue;
        }
        ++i;
        RigidBody& body = *entry.body;
        if (!body.isActiveAndEnabled()) continue;
        if (body.isKinematic) {
            // Dropped, not saved up, or it would all act at once when the body stops being
            // kinematic.
            body.clearPending();
            continue;
        }
        stepBody(body, gravity, dt);
    }
}

// The returned list is a member that the next call clears and refills.
const std::vector<TriggerEvent>& Physics::updateOverlaps(World& /*world*/) {
    refreshColliders();
    findOverlaps();
    events_.clear();
    diff(events_);
    // Only after diff, which still needs the old list; this step's pairs become the next call's
    // "before".
    std::swap(overlapping_, current_);
    return events_;
}

void Physics::addBody(RigidBody& body) {
    for (const BodyEntry& entry : bodies_)
        if (entry.body == &body) return;
    bodies_.push_back({&body, body.lifeToken()});
    bodiesChanged_ = true;
}

void Physics::removeBody(RigidBody& body) {
    auto removed = std::erase_if(bodies_, [&](const BodyEntry& e) { return e.body == &body; });
    if (removed) bodiesChanged_ = true;
}

void Physics::addCollider(Collider& collider) {
    for (const ColliderEntry& entry : colliders_)
        if (entry.collider == &collider) return;
    // Serials only grow and erasing keeps the order, so the list stays sorted by serial, as the
    // binary search in findTested requires.
    colliders_.push_back({&collider, collider.lifeToken(), nextSerial_++, &collider.object()});
    collidersChanged_ = true;
}

void Physics::removeCollider(Collider& collider) {
    auto removed =
        std::erase_if(colliders_, [&](const ColliderEntry& e) { return e.collider == &collider; });
    if (removed) collidersChanged_ = true;
}

// Takes this step's pose of every collider and notes which objects carry a body.
void Physics::refreshColliders() {
    // Must come first: the loop below calls through every collider pointer left in the list.
    auto freed = std::erase_if(colliders_, [](const ColliderEntry& e) { return !e.life->alive; });
    if (freed) collidersChanged_ = true;

    // Worked out before bodiesChanged_ is reset below.
    bool recheckBodies = bodiesChanged_ || collidersChanged_;
    if (bodiesChanged_) {
        bodyObjects_.clear();
        for (const BodyEntry& entry : bodies_)
            if (entry.life->alive) bodyObjects_.push_back(&entry.body->object());
        std::sort(bodyObjects_.begin(), bodyObjects_.end());
        bodiesChanged_ = false;
    }
    for (ColliderEntry& entry : colliders_) {
        entry.tested = entry.collider->isActiveAndEnabled();
        if (recheckBodies)
            entry.hasBody =
                std::binary_search(bodyObjects_.begin(), bodyObjects_.end(), entry.object);
        if (!entry.tested) continue;
        entry.shape = entry.collider->worldShape();
        entry.box = entry.shape.bounds();
    }
    collidersChanged_ = false;
}

// The broad phase finds the boxes that meet; the exact test decides.
void Physics::findOverlaps() {
    broadItems_.clear();
    for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
        const ColliderEntry& entry = colliders_[i];
        if (entry.tested) broadItems_.push_back({entry.box, i, entry.hasBody});
    }
    current_.clear();
    for (const BroadPhase::Pair& pair : broadPhase_.findPairs(broadItems_)) {
        const ColliderEntry& ea = colliders_[pair.first];
        const ColliderEntry& eb = colliders_[pair.second];
        // Two colliders of one object never meet.
        if (ea.object == eb.object || !shapesOverlap(ea.shape, eb.shape)) continue;
        // The object with the lower id goes first whichever way round the pair was found, so the
        // same pair has the same key at every step and diff can match it: ids 7 and 3 are stored
        // as 3, 7.
        bool aLow = ea.object->id() < eb.object->id();
        const ColliderEntry& low = aLow ? ea : eb;
        const ColliderEntry& high = aLow ? eb : ea;
        current_.push_back({low.object->id(), high.object->id(), low.serial, high.serial,
                            low.object, high.object});
    }
    std::sort(current_.begin(), current_.end());
}

// Walks both sorted pair lists together: new pairs begin; vanished pairs end, unless one of
// their colliders is gone or out of play, in which case they are dropped without a word.
void Physics::diff(std::vector<TriggerEvent>& events) const {
    auto before = overlapping_.begin();
    auto now = current_.begin();
    // With A < B < C, before {A, C} and now {B, C}: A is smaller than B and ends, B is smaller
    // than C and begins, and C stands in both lists, so both move on without an event.
    while (before != overlapping_.end() || now != current_.end()) {
        if (now != current_.end() && (before == overlapping_.end() || *now < *before)) {
            events.push_back({true, now->low, now->high});
            ++now;
        } else if (now == current_.end() || *before < *now) {
            if (stillTested(*before)) events.push_back({false, before->low, before->high});
            ++before;
        } else {
            ++before;
            ++now;
        }
    }
}

// Looks up by serial, not by address, since a new collider may be given the memory of a freed one.
const Physics::ColliderEntry* Physics::findTested(std::uint64_t serial) const {
    auto it =
        std::lower_bound(colliders_.begin(), colliders_.end(), serial,
                         [](const ColliderEntry& e, std::uint64_t s) { return e.serial < s; });
    if (it == colliders_.end() || it->serial != serial || !it->tested) return nullptr;
    return &*it;
}

// A pair also ends silently when neither of its objects carries a body any more.
bool Physics::stillTested(const PairKey& key) const {
    const ColliderEntry* low = findTested(key.lowSerial);
    const ColliderEntry* high = findTested(key.highSerial);
    return low && high && (low->hasBody || high->hasBody);
}

}  // namespace engine
