#pragma once
// Position, rotation and scale of an object, relative to its parent object.

#include <vector>

#include "engine/Math.h"

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    // World-space pose, through the parent chain.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 lossyScale() const;

    // Pose relative to the parent (the same as world space without a parent).
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat r) { localRotation_ = r.normalized(); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

    // Maps a point from this transform's local space to world space.
    Vec3 transformPoint(Vec3 local) const;

    Object* parent() const { return parent_; }
    // Re-parents the owner (nullptr: to the root). keepWorldPose keeps where it is on screen.
    void setParent(Object* parent, bool keepWorldPose = true);
    const std::vector<Object*>& children() const { return children_; }

private:
    friend class World;
    Object& owner_;
    Object* parent_ = nullptr;  // children never outlive their parent
    std::vector<Object*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
