#pragma once
// Where the particles of an effect are at a given time. Nothing is stored between frames:
// each particle's path follows from the effect's seed and its own index, so the same settings
// and elapsed time always give the same picture.

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {
class ParticleEffect;
}

namespace sdlfront {

struct Particle {
    engine::Vec3 position;
    engine::Color color;
    float size = 0;
};

struct ParticleSettings {
    engine::Color color, endColor;
    int count = 0;
    float duration = 1, speed = 0, size = 0, gravity = 0;
    bool loop = false;
    std::uint32_t seed = 1;
};

ParticleSettings settingsOf(const engine::ParticleEffect& effect);
// The live particles `elapsed` seconds after the effect started playing at `origin`.
std::vector<Particle> particlesAt(const ParticleSettings& settings, engine::Vec3 origin,
                                  float elapsed);

}  // namespace sdlfront
