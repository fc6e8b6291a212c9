/*
 * Passes a component's requests on to its object and world. Both accessors dereference object_
 * unchecked, so calls built on them need an attached component.
 */
#include "engine/Component.h"

#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

World& Component::world() const {
    return object_->world();
}

Transform& Component::transform() const {
    return object_->transform();
}

// Setting the current value again notifies nobody; without an object only the flag changes.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) world().onEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && life_->alive && object_ && !object_->destroyed() &&
           object_->activeInHierarchy();
}

void Component::startRoutine(Routine routine) {
    world().startRoutine(*this, std::move(routine));
}

void Component::stopRoutines() {
    world().stopRoutines(*this);
}

void Component::destroy() {
    world().requestDestroy(*this);
}

}  // namespace engine
