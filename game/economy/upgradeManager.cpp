/*
 * Deactivates the object handed to it; a null pointer does nothing.
 */
#include "game/economy/upgradeManager.h"

namespace vantor {

void upgradeManager::hideObject(engine::Object* obj) {
    if (obj) obj->setActive(false);
}

}  // namespace vantor
