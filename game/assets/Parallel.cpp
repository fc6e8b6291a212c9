#include "game/assets/Parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace vantor::assets {

namespace {

int threadsFor(int count, int mostThreads) {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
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
