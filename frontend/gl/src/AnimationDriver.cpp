/*
 * Turns the flags of active animators with a known rig into timestamps once a frame, and computes
 * poses later from those timestamps alone. update() has to run first: it creates the states and
 * lets follow() record when a hop, landing, death or idle cycle began. poseOf() changes nothing,
 * so it can be asked repeatedly; death wins over a hop, a hop over the landing squash, and the
 * squash over idling.
 */
#include "AnimationDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/Animator.h"
#include "engine/World.h"

namespace sdlfront {

namespace {

constexpr float kHopHeight = 0.45f;
constexpr float kLandSquashSeconds = 0.12f;
constexpr float kToppleSeconds = 0.45f;
constexpr float kFadeDelay = 0.5f;
constexpr float kFadeSeconds = 0.8f;

bool knownRig(const engine::Animator& a) {
    return a.rig == "character" || a.rig == "enemy";
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Subtle idle motions: the six variants the character picks now and then, and a plain breath.
void applyIdle(Pose& pose, int variant, float t) {
    const float twoPi = 2 * engine::kPi;
    float phase =
        std::fmod(t, AnimationDriver::kIdleCycleSeconds) / AnimationDriver::kIdleCycleSeconds;
    // Zero at both ends of the cycle, so the variants built on it start and finish in the neutral
    // pose.
    float wave = std::sin(phase * twoPi);
    switch (variant) {
        case 0:
            pose.offset.y += 0.06f * std::max(0.0f, std::sin(phase * twoPi * 2));
            break;
        case 1:
            pose.spinDegrees += 18 * wave;
            break;
        case 2:
            pose.stretch = 1 + 0.06f * std::sin(phase * twoPi * 2);
            break;
        case 3:
            pose.toppleDegrees += 6 * wave;
            break;
        case 4:
            // Eased at both ends: a quarter into the cycle gives 0.15625 of the turn, about 56
            // degrees.
            pose.spinDegrees += 360 * (phase * phase * (3 - 2 * phase));
            break;
        case 5:
            pose.offset.y += 0.12f * std::max(0.0f, wave);
            break;
        default:
            pose.stretch = 1 + 0.02f * std::sin(t * twoPi / 1.6f);
            break;
    }
}

}  // namespace

void AnimationDriver::follow(State& s, engine::Animator& a, float now) {
    bool jumping = a.getBool("jumping");
    bool spinning = a.getBool("spinJumping");
    bool dead = a.getBool("dead");
    bool hopping = jumping || spinning;
    bool wasHopping = s.jumping || s.spinning;
    // Switching from jumping to spinning in mid-air is still one hop, so the arc does not restart.
    if (hopping && !wasHopping) s.hopStart = now;
    if (!hopping && wasHopping) {
        s.landedAt = now;
        // Known only on landing, so it paces the next hop; the lower bound keeps poseOf() from
        // dividing by zero.
        s.hopSeconds = std::clamp(now - s.hopStart, 0.12f, 1.0f);
        s.idleSince = now;
    }
    if (dead && !s.dead) s.deadSince = now;
    if (!dead && s.dead) s.idleSince = now;
    s.jumping = jumping;
    s.spinning = spinning;
    s.dead = dead;
    s.character = a.rig == "character";

    int variant = a.getInt("idleSelect");
    if (variant != s.idleVariant) {
        s.idleVariant = variant;
        s.idleSince = now;
    }
    // A finished idle cycle asks the scene for the next variant, as the end of an idle clip would.
    if (s.character && !hopping && !dead && now - s.idleSince >= kIdleCycleSeconds) {
        // Restarted before the event, so it fires once per cycle and not every frame, even if the
        // same variant is picked again.
        s.idleSince = now;
        a.fireEvent("IdleFinished");
    }
}

void AnimationDriver::update(engine::World& world) {
    float now = world.now();
    // The map is keyed by address, so states with an empty reference go before a new animator
    // could be matched to one.
    for (auto it = states_.begin(); it != states_.end();) {
        it = it->second.animator ? std::next(it) : states_.erase(it);
    }
    for (engine::Animator* a : world.findComponents<engine::Animator>()) {
        if (!knownRig(*a) || !a->isActiveAndEnabled()) continue;
        auto [it, fresh] = states_.try_emplace(a);
        State& s = it->second;
        if (fresh || !s.animator) {
            s = State{};
            s.animator = engine::Ref<engine::Animator>(a);
            s.idleSince = now;
        }
        follow(s, *a, now);
    }
}

Pose AnimationDriver::poseOf(const engine::Animator& animator, float now) const {
    Pose pose;
    auto it = states_.find(&animator);
    if (it == states_.end() || !knownRig(animator)) return pose;
    const State& s = it->second;
    if (s.dead) {
        float t = now - s.deadSince;
        float k = clamp01(t / kToppleSeconds);
        // Fast at first, then slowing: k = 0.5 gives 67.5 degrees. The fade starts at 0.5 s, after
        // the fall ends at 0.45 s, and is complete at 1.3 s.
        pose.toppleDegrees = 90 * (1 - (1 - k) * (1 - k));
        pose.stretch = 1 - 0.25f * k;
        pose.alpha = 1 - clamp01((t - kFadeDelay) / kFadeSeconds);
        pose.sink = 0.3f * clamp01((t - kFadeDelay) / kFadeSeconds);
        return pose;
    }
    if (s.jumping || s.spinning) {
        // A hop longer than the previous one stays at p = 1, its arc finished, until the flags
        // clear.
        float p = clamp01((now - s.hopStart) / s.hopSeconds);
        // The character's hop is a slide on the blocks; the arc is drawn here. Enemies move up
        // and down by physics, so they only stretch.
        if (s.character) pose.offset.y = kHopHeight * std::sin(engine::kPi * p);
        pose.stretch =
            p < 0.5f ? 1 + 0.18f * std::sin(engine::kPi * p * 2) : 1 - 0.06f * (p - 0.5f);
        if (s.spinning) pose.spinDegrees = 360 * p;
        return pose;
    }
    float sinceLanding = now - s.landedAt;
    if (sinceLanding < kLandSquashSeconds) {
        pose.stretch = 1 - 0.2f * std::sin(engine::kPi * sinceLanding / kLandSquashSeconds);
        return pose;
    }
    if (s.character) applyIdle(pose, s.idleVariant, now - s.idleSince);
    return pose;
}

}  // namespace sdlfront
