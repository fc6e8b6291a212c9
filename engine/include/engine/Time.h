#pragma once
// The clocks of a world. Game time is scaled by timeScale; real (unscaled) time is not.
// Inside a physics step, `time` reads the step's own fixed time.

namespace engine {

struct Time {
    float time = 0;       // game seconds since the world started (scaled)
    float deltaTime = 0;  // scaled seconds of this frame (fixedDeltaTime inside a step)
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;          // 0 stops physics, game-time waits and movement
    float unscaledTime = 0;       // real seconds since the world started
    float unscaledDeltaTime = 0;  // real seconds of this frame
    long frameCount = 0;
    long stepCount = 0;
    bool inStep = false;  // true while step hooks and physics run
};

// How many fixed steps a frame runs: takes whole steps out of the accumulator, at most
// maxSteps; when the cap is hit the rest is dropped so a slow frame cannot snowball.
int stepsThisFrame(double& accumulator, double fixedStep, int maxSteps);

}  // namespace engine
