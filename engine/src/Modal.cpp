#include "engine/Modal.h"

#include <atomic>

namespace engine {

namespace {

// Only the order matters, never the value, so one counter serves every world.
std::atomic<std::uint64_t> openings{0};

}  // namespace

void Modal::onEnable() {
    openedOrder_ = ++openings;
}

}  // namespace engine
