/*
 * Passes jobs to a single thread, which the first start() creates and which then sleeps between
 * jobs until destruction. start() fills job_ and raises busy_; run() takes the job and lowers
 * busy_ once it has returned, which ends wait(). One mutex guards the job and the flags, and
 * changed_ signals in both directions.
 */
#include "HelperThread.h"

#include <system_error>
#include <utility>

namespace sdlfront {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;  // a browser build without threads: starting one would abort
#else
constexpr bool kThreads = true;
#endif

}  // namespace

HelperThread::~HelperThread() {
    if (!thread_.joinable()) return;
    // run() looks at stopping_ before it takes a job, so without this wait a job just handed over
    // could be dropped.
    wait();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void HelperThread::start(std::function<void()> job) {
    if (!kThreads) unavailable_ = true;
    if (!thread_.joinable() && !unavailable_) {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            unavailable_ = true;
        }
    }
    if (unavailable_) {
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = std::move(job);
        busy_ = true;
    }
    changed_.notify_all();
}

void HelperThread::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

void HelperThread::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (stopping_) return;
        std::function<void()> job = std::move(job_);
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace sdlfront
