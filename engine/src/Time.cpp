#include "engine/Time.h"

namespace engine {

int stepsThisFrame(double& accumulator, double fixedStep, int maxSteps) {
    if (fixedStep <= 0 || accumulator < fixedStep) return 0;
    // A tiny tolerance keeps 0.02 + 0.02 + ... from leaving a step behind to rounding.
    int steps = static_cast<int>((accumulator + 1e-9) / fixedStep);
    if (steps > maxSteps) {
        accumulator = 0;
        return maxSteps;
    }
    accumulator -= steps * fixedStep;
    if (accumulator < 0) accumulator = 0;
    return steps;
}

}  // namespace engine
