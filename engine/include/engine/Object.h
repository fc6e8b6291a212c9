#pragma once
// A scene object: a name, a tag, an active flag, a transform and its components.
// Objects are made and owned by a World; code holds Ref<Object> (or Ref<T> to a component)
// across frames, never a raw pointer.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace engine {

class World;

class Object {
public:
    Object(World& world, std::string name, std::uint64_t id);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    // Creation order within the world; also the stable order of trigger events.
    std::uint64_t id() const { return id_; }

    bool activeSelf() const { return active_; }
    // Active itself and through every parent.
    bool activeInHierarchy() const;
    // Runs onEnable / onDisable on the components (and children) whose state changes.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Adds a component; during a build its onCreate runs when the build ends, otherwise at once.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    // The first component of type T (or derived from it), or nullptr.
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (c->life_->alive)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->life_->alive)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object, then its children depth first.
    template <class T>
    T* getInChildren() const {
        if (auto* t = get<T>()) return t;
        for (Object* child : transform_.children())
            if (auto* t = child->getInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    World& world() const { return world_; }

    // Deferred destroy of this object and its children at the end of the current step or frame.
    // From this call on, refs to it read as empty and no hook but onDisable/onDestroy runs.
    void destroy();
    bool destroyed() const { return !life_->alive; }

    // Keeps this (root) object alive when another scene is loaded.
    void keepAcrossScenes() { keepAcrossScenes_ = true; }
    bool keptAcrossScenes() const { return keepAcrossScenes_; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    void attach(std::unique_ptr<Component> component);

    World& world_;
    std::string name_;
    std::string tag_;
    std::uint64_t id_;
    bool active_ = true;
    bool keepAcrossScenes_ = false;
    bool queued_ = false;  // waits in the world's build queue
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::get() const {
    return object_->get<T>();
}

}  // namespace engine
