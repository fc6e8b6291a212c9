/*
 * Checks when a particle effect counts as playing. Effects are added to objects in a world and
 * their elapsed time is moved on by stepping frames, with one effect that ends after its duration,
 * one that loops and one told not to start by itself.
 */
#include <gtest/gtest.h>

#include "engine/ParticleEffect.h"
#include "engine/World.h"

namespace engine {
namespace {

TEST(ParticleEffect, ABurstStopsAfterItsDurationAndALoopRunsOn) {
    World world;
    ParticleEffect* burst = nullptr;
    ParticleEffect* stream = nullptr;
    world.create("burst", [&](Object& o) {
        burst = &o.add<ParticleEffect>();
        burst->duration = 0.5f;
    });
    world.create("stream", [&](Object& o) {
        stream = &o.add<ParticleEffect>();
        stream->duration = 0.5f;
        stream->loop = true;
    });
    world.frame(0.02);  // both play on start
    EXPECT_TRUE(burst->isPlaying());
    // Taken as a baseline, so the check does not depend on how much of the starting frame was
    // counted.
    float first = burst->elapsed();
    for (int i = 0; i < 10; ++i) world.frame(0.02);
    EXPECT_NEAR(burst->elapsed() - first, 0.2f, 1e-4f);
    EXPECT_TRUE(burst->isPlaying());
    // Thirty frames after the baseline make 0.6 s, past the duration of 0.5 s that both effects
    // share; just the loop survives it.
    for (int i = 0; i < 20; ++i) world.frame(0.02);
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_TRUE(stream->isPlaying());

    burst->play();  // plays again from now
    EXPECT_FLOAT_EQ(burst->elapsed(), 0);
    EXPECT_TRUE(burst->isPlaying());
}

TEST(ParticleEffect, DoesNotPlayOnStartWhenToldNot) {
    World world;
    ParticleEffect* effect = nullptr;
    world.create("quiet", [&](Object& o) {
        effect = &o.add<ParticleEffect>();
        effect->playOnStart = false;
    });
    world.frame(0.02);
    EXPECT_FALSE(effect->isPlaying());
}

}  // namespace
}  // namespace engine
