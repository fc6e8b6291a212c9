#pragma once
// A thread beside the caller's that runs one job at a time: the caller starts a job, does work
// of its own, and waits for the job. It sleeps between jobs. Where no thread can be started (a
// browser build without threads), start() runs the job itself.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sdlfront {

class HelperThread {
public:
    HelperThread() = default;
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;
    ~HelperThread();

    // Runs `job` beside the caller; the caller waits for it before starting another.
    void start(std::function<void()> job);
    void wait();

private:
    void run();
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool busy_ = false, stopping_ = false, unavailable_ = false;
    std::thread thread_;
};

}  // namespace sdlfront
