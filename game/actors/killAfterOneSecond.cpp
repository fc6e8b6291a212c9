/*
 * Sets a deadline on creation and polls it every frame: created at 10, gone after 12.
 */
#include "game/actors/killAfterOneSecond.h"

#include "engine/Object.h"
#include "engine/World.h"

namespace vantor {

void killAfterOneSecond::onCreate() {
    killTime = world().now() + kLifetime;
}

void killAfterOneSecond::onFrame() {
    if (world().now() > killTime) object().destroy();
}

}  // namespace vantor
