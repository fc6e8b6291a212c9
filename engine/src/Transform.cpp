#include "engine/Transform.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

namespace {

// A zero scale axis maps everything to one point; dividing by it keeps the point where it is.
float divideOrKeep(float value, float by) {
    return std::fabs(by) > 1e-12f ? value / by : value;
}

Vec3 divideOrKeep(Vec3 value, Vec3 by) {
    return {divideOrKeep(value.x, by.x), divideOrKeep(value.y, by.y), divideOrKeep(value.z, by.z)};
}

}  // namespace

Vec3 Transform::position() const {
    return parent_ ? parent_->transform().transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    const Transform& p = parent_->transform();
    Vec3 rotated = p.rotation().inverse() * (world - p.position());
    localPosition_ = divideOrKeep(rotated, p.lossyScale());
}

Quat Transform::rotation() const {
    return parent_ ? parent_->transform().rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quat world) {
    Quat local = parent_ ? parent_->transform().rotation().inverse() * world : world;
    localRotation_ = local.normalized();
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Vec3::scale(parent_->transform().lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Most objects have no parent: skip the three walks up the chain.
    if (!parent_) return localPosition_ + localRotation_ * Vec3::scale(localScale_, local);
    return position() + rotation() * Vec3::scale(lossyScale(), local);
}

void Transform::setParent(Object* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    // Refuse a loop: the new parent may not be the owner or one of its descendants.
    for (Object* p = parent; p; p = p->transform().parent_)
        if (p == &owner_) return;

    Vec3 worldPosition = position();
    Quat worldRotation = rotation();
    Vec3 worldScale = lossyScale();

    if (parent_) std::erase(parent_->transform_.children_, &owner_);
    parent_ = parent;
    if (parent_) parent_->transform_.children_.push_back(&owner_);

    if (keepWorldPose) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        localScale_ =
            parent_ ? divideOrKeep(worldScale, parent_->transform().lossyScale()) : worldScale;
    }
    // A child goes wherever its parent goes, the grave included.
    if (parent_ && parent_->destroyed()) owner_.destroy();
    owner_.world().onActiveChanged(owner_);
}

}  // namespace engine
