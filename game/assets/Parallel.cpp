#include "game/assets/Parallel.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace vantor::assets {

namespace {

// The cores this process may run on: a process pinned to one core gains nothing from helpers,
// and pays for starting each.
int usableCores() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

int threadsFor(int count, int mostThreads) {
    int cores = usableCores();
    return std::clamp(std::min(cores, count), 1, std::max(1, mostThreads));
}

}  // namespace

void forEachInParallel(int count, const std::function<void(int)>& job, int mostThreads) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) job(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threadsFor(count, mostThreads); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer helpers: this thread picks up the rest
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace vantor::assets
