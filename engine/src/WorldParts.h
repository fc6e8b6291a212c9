#pragma once
// What World.cpp and WorldRoutines.cpp share and nobody else sees.

#include <functional>
#include <vector>

#include "engine/World.h"

namespace engine {

// Counts a running hook, build or routine for as long as it lives.
class DepthScope {
public:
    explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
    ~DepthScope() { --depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth_;
};

// Clock comparisons forgive the rounding of summed frame times (60 frames of 1/60 s is 1 s).
constexpr double kClockSlack = 1e-9;

struct World::RunningRoutine {
    std::vector<Routine::Handle> frames;  // the started routine first, its running child last
    Component* owner = nullptr;           // identity only; read through ownerRef
    Ref<Component> ownerRef;
    WaitKind kind = WaitKind::NextFrame;
    double wakeAt = 0;            // game or real seconds, by kind
    long wakeAfter = 0;           // frame count the routine waits to pass
    std::function<bool()> until;  // the condition of an Until wait
    bool running = false;         // inside resume(): its frames may not be destroyed yet
    bool dead = false;
};

}  // namespace engine
