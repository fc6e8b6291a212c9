#pragma once
// Stand-ins for the four timed-effect operations until they are written: each call is counted
// here so that the pickups' tests can see that the pickup called it. Goes with PowerUpStubs.cpp.

namespace vantor::powerUpStubs {

struct Calls {
    int multiplier = 0;
    int invincibility = 0;
    int rapidFire = 0;
    int freeze = 0;
};

// The calls made since the last reset, by every controller of the process.
Calls& calls();
inline void reset() {
    calls() = {};
}

}  // namespace vantor::powerUpStubs
