#pragma once
// Procedural animation for the animator rigs the renderer knows ("character", "enemy"):
// it follows each animator's parameters in game time and gives the renderer an extra pose.
// It also fires the "IdleFinished" event at the end of every idle cycle, as an idle clip would.
//
// Runs as a frame system of the world, so it advances with the world's own clock.

#include <cstdint>
#include <unordered_map>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class World;
class Animator;
}  // namespace engine

namespace sdlfront {

struct Pose {
    engine::Vec3 offset;      // world-space lift (the hop arc)
    float stretch = 1;        // vertical scale about the feet; x and z keep the volume
    float spinDegrees = 0;    // about the vertical axis
    float toppleDegrees = 0;  // tipping over about the world x axis (dead)
    float sink = 0;           // downward slide while dead
    float alpha = 1;          // fade while dead
    bool isIdentity() const {
        return offset == engine::Vec3{} && stretch == 1 && spinDegrees == 0 && toppleDegrees == 0 &&
               sink == 0 && alpha == 1;
    }
};

class AnimationDriver {
public:
    static constexpr float kIdleCycleSeconds = 2.0f;

    // Follows every animator of the world's active objects (called once per frame).
    void update(engine::World& world);
    // The pose of the animator's object now; identity for unknown rigs.
    Pose poseOf(const engine::Animator& animator, float now) const;

private:
    struct State {
        engine::Ref<engine::Animator> animator;
        bool jumping = false;
        bool spinning = false;
        bool dead = false;
        float hopStart = -100;
        float landedAt = -100;
        float hopSeconds = 0.3f;  // length of the last hop: the next arc uses it
        float deadSince = 0;
        float idleSince = 0;
        int idleVariant = -1;
        bool character = false;
    };
    void follow(State& state, engine::Animator& animator, float now);
    std::unordered_map<const engine::Animator*, State> states_;
};

}  // namespace sdlfront
