#pragma once
// Small helpers shared by the controller and its parts; not for use outside them.

#include "engine/Animator.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Ref.h"

namespace vantor::gameparts {

template <class T>
void setShown(const engine::Ref<T>& part, bool shown) {
    if (part) part->object().setActive(shown);
}

inline void setShown(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->setActive(shown);
}

// One chance in n.
inline bool oneIn(engine::Random& random, int n) {
    return random.intRange(0, n) == 0;
}

inline engine::Animator* animatorOf(const engine::Ref<engine::Object>& object) {
    return object ? object->getInChildren<engine::Animator>() : nullptr;
}

}  // namespace vantor::gameparts
