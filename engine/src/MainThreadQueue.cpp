#include "engine/MainThreadQueue.h"

#include <utility>

namespace engine {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

int MainThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    // Run outside the lock: work may post more work (it waits for the next call).
    for (auto& work : batch)
        if (work) work();
    return static_cast<int>(batch.size());
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace engine
