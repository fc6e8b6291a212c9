#pragma once
// How long a test waits for something that comes over a real socket or from another process:
// far above what it needs on any machine (a loaded 2-core CI runner included), so that only a
// real fault (an answer that never comes) uses it up. Tests wait for the event itself and use
// this only as the bound.

#include <chrono>
#include <thread>

namespace testsupport {

inline constexpr std::chrono::seconds kPatience{60};

// Polls `done` until it holds or the patience is used up; returns whether it holds. `between`
// runs before each look (a queue to pump, for example).
template <class Done, class Between>
bool waitUntil(Done done, Between between) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        between();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

template <class Done>
bool waitUntil(Done done) {
    return waitUntil(done, [] {});
}

}  // namespace testsupport
