/*
 * Keeps an object's own active flag apart from its effective state, which also needs the flag of
 * every ancestor, and reports changes to the world.
 */
#include "engine/Object.h"

#include "engine/World.h"

namespace engine {

Object::Object(World& world, std::string name, std::uint64_t id)
    : world_(world), name_(std::move(name)), id_(id) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->transform_.parent())
        if (!o->active_) return false;
    return true;
}

void Object::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    world_.onActiveChanged(*this);
}

void Object::attach(std::unique_ptr<Component> component) {
    // Taken before the move below, which leaves the unique_ptr empty.
    Component& added = *component;
    added.object_ = this;
    components_.push_back(std::move(component));
    world_.onAttached(added);
}

void Object::destroy() {
    world_.requestDestroy(*this);
}

}  // namespace engine
