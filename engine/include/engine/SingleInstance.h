#pragma once
// The single live instance of a component class, reached through T::Instance().
//
//   class ServerManager : public Component, public SingleInstance<ServerManager> {
//       void onCreate() override { if (!claimInstance(*this)) return; ... }
//   };
//
// A second copy (a survivor's scene entered again) destroys its whole object at once inside
// claimInstance. A destroyed instance counts as none.

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace engine {

template <class T>
class SingleInstance {
public:
    static T* Instance() { return instance_.get(); }

protected:
    // Returns false when another live instance exists; `self`'s object is then destroyed now.
    static bool claimInstance(T& self) {
        T* current = instance_.get();
        if (current && current != &self) {
            self.world().destroyNow(self.object());
            return false;
        }
        instance_ = Ref<T>(&self);
        return true;
    }

private:
    static inline Ref<T> instance_;
};

}  // namespace engine
