#pragma once
// Base class of every component. The world calls the hooks in this order:
//   onCreate   once, when its object is made, after all the object's components exist
//              (on an inactive object too: only the hooks below wait for it to be active)
//   onEnable   each time it becomes active and enabled
//   onStart    once, before its first step or frame hook (components made during a frame
//              start in the next phase: updates run over a snapshot)
//   onStep     every fixed physics step, before the bodies move
//   onTriggerBegin / onTriggerEnd   when a collider of its object starts / stops overlapping
//   onFrame    every frame, after the frame's physics steps
//   onDisable  each time it stops being active and enabled (also before onDestroy)
//   onDestroy  once, when the deferred destroy is flushed
// Hooks run only while the component is enabled and its object is active in the hierarchy.
// A component that keeps the empty onStep or onFrame of this class is left out of that loop
// once the empty hook has run (overrides never call these two).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Subscription.h"

namespace engine {

class Object;
class World;
class Transform;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    World& world() const;
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, object active in the hierarchy and not destroyed.
    bool isActiveAndEnabled() const;

    // Another component of the same object, or nullptr.
    template <class T>
    T* get() const;

    // Starts a timed routine owned by this component; it runs to its first wait now.
    void startRoutine(Routine routine);
    // Ends every routine of this component.
    void stopRoutines();

    // Deferred removal of this component alone.
    void destroy();
    bool destroyed() const { return !life_->alive; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

    // Holds a subscription for as long as this component lives: a listener that reaches this
    // component (by reference) ends when it does.
    void keep(Subscription subscription) { kept_.push_back(std::move(subscription)); }

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onStep() { hasStepHook_ = false; }
    virtual void onFrame() { hasFrameHook_ = false; }
    virtual void onTriggerBegin(Object& /*other*/) {}
    virtual void onTriggerEnd(Object& /*other*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class World;
    friend class Object;
    Object* object_ = nullptr;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not yet
    bool tornDown_ = false;       // onDisable/onDestroy of its destruction have run
    bool hasStepHook_ = true;     // false once the empty onStep above has run
    bool hasFrameHook_ = true;    // the same for onFrame
    std::vector<Subscription> kept_;  // ended when it is marked dead
};

template <class T>
Ref<T> refOf(T& target) {
    return Ref<T>(&target);
}

}  // namespace engine
