#pragma once
// A player written straight into a fresh store, for large boards in benchmarks and tests.

#include <cstdint>
#include <string>

namespace backend::service {

struct SeedPlayer {
    std::string loginIdentity;
    std::string displayName;
    std::int32_t value = 0;
};

}  // namespace backend::service
