#include "engine/Time.h"

namespace engine {

int stepsThisFrame(double& accumulator, double fixedStep, int maxSteps) {
    if (fixedStep <= 0 || accumulator < fixedStep) return 0;
    // A tiny tolerance keeps 0.02 + 0.02 + ... from leaving a step behind to rounding.
    double whole = (accumulator + 1e-9) / fixedStep;
    // Over the cap (compared as a double, so a huge accumulator cannot overflow an int).
    if (whole >= static_cast<double>(maxSteps) + 1) {
        accumulator = 0;
        return maxSteps;
    }
    int steps = static_cast<int>(whole);
    accumulator -= steps * fixedStep;
    if (accumulator < 0) accumulator = 0;
    return steps;
}

}  // namespace engine
