#include "ParticleField.h"

#include <algorithm>
#include <cmath>

#include "engine/ParticleEffect.h"

namespace sdlfront {

namespace {

// A well-mixed 32-bit hash (lowbias32) of the seed, the particle and the draw.
float unit(std::uint32_t seed, std::uint32_t index, std::uint32_t draw) {
    std::uint32_t x = seed * 0x9E3779B9u ^ index * 0x85EBCA6Bu ^ draw * 0xC2B2AE35u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return float(x >> 8) / float(1u << 24);
}

void addParticle(const ParticleSettings& s, engine::Vec3 origin, std::uint32_t index, float age,
                 std::vector<Particle>& out) {
    float life = s.duration * (0.6f + 0.4f * unit(s.seed, index, 0));
    if (age < 0 || age > life) return;
    // Directions spread over a sphere, biased upwards like a burst off the blocks.
    float yaw = 2 * engine::kPi * unit(s.seed, index, 1);
    float up = -0.25f + 1.25f * unit(s.seed, index, 2);
    float flat = std::sqrt(std::max(0.0f, 1 - up * up));
    engine::Vec3 direction{flat * std::cos(yaw), up, flat * std::sin(yaw)};
    float speed = s.speed * (0.5f + 0.5f * unit(s.seed, index, 3));
    float t = age / life;
    Particle p;
    p.position =
        origin + direction * (speed * age) - engine::Vec3{0, 0.5f * s.gravity * age * age, 0};
    p.color = engine::Color::lerp(s.color, s.endColor, t);
    p.size = s.size * (0.7f + 0.6f * unit(s.seed, index, 4)) * (1 - 0.5f * t);
    out.push_back(p);
}

}  // namespace

ParticleSettings settingsOf(const engine::ParticleEffect& e) {
    return {e.color, e.endColor, e.count, e.duration, e.speed, e.size, e.gravity, e.loop, e.seed};
}

std::vector<Particle> particlesAt(const ParticleSettings& s, engine::Vec3 origin, float elapsed) {
    std::vector<Particle> out;
    if (s.count <= 0 || s.duration <= 0 || elapsed < 0) return out;
    if (!s.loop) {
        for (int i = 0; i < s.count; ++i) addParticle(s, origin, std::uint32_t(i), elapsed, out);
        return out;
    }
    // A stream: particle k is born at k / count seconds and lives at most `duration`.
    int last = int(std::floor(elapsed * float(s.count)));
    int first = std::max(0, int(std::floor((elapsed - s.duration) * float(s.count))));
    for (int k = first; k <= last; ++k)
        addParticle(s, origin, std::uint32_t(k), elapsed - float(k) / float(s.count), out);
    return out;
}

}  // namespace sdlfront
