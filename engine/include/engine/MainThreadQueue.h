#pragma once
// Work finished on other threads (network replies) is posted here and run on the main thread
// between frames, in the order it was posted.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Thread-safe.
    void post(std::function<void()> work);
    // Runs everything posted so far (work posted while running waits for the next call).
    // Returns how many items ran.
    int runPending();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
