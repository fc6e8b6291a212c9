#pragma once
// The single live instance of a component class in a world, reached through T::Instance(world).
//
//   class ServerManager : public Component, public SingleInstance<ServerManager> {
//       void onCreate() override { if (!claimInstance(*this)) return; ... }
//   };
//
// Each world keeps its own registry, so two worlds in one process (tests, the simulator) each
// have their own instance. A second copy in the same world (a survivor's scene entered again)
// destroys its whole object at once inside claimInstance. A destroyed instance counts as none.

#include <typeinfo>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace engine {

template <class T>
class SingleInstance {
public:
    // The live instance of T in `world`, or nullptr.
    static T* Instance(const World& world) { return static_cast<T*>(world.instance(typeid(T))); }

protected:
    // Returns false when another live instance exists; `self`'s object is then destroyed now.
    static bool claimInstance(T& self) {
        World& world = self.world();
        T* current = Instance(world);
        if (current && current != &self) {
            world.destroyNow(self.object());
            return false;
        }
        world.setInstance(typeid(T), self);
        return true;
    }
};

}  // namespace engine
