/*
 * Keeps a playing flag and a start time on the world's clock; each frame ends a non-looping effect
 * whose duration has passed.
 */
#include "engine/ParticleEffect.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

void ParticleEffect::play() {
    playing_ = true;
    startedAt_ = world().now();
}

float ParticleEffect::elapsed() const {
    return std::max(world().now() - startedAt_, 0.0f);
}

void ParticleEffect::onFrame() {
    if (playing_ && !loop && elapsed() >= duration) playing_ = false;
}

}  // namespace engine
