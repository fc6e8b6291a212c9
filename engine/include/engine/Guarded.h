#pragma once
// A callback that runs only while its component (or object) exists: for answers and clicks
// that may come after their target is gone. `guarded(target, f)` calls f(target, args...).

#include <utility>

#include "engine/Ref.h"

namespace engine {

template <class T, class F>
auto guarded(T& target, F action) {
    return [ref = Ref<T>(&target), action = std::move(action)](auto&&... args) {
        if (T* alive = ref.get()) action(*alive, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace engine
