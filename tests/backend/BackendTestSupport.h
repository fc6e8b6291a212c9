#pragma once
// What the back-end suites share: the stores the service tests run against, a clock the tests
// move, and a service with its store in a temporary folder.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/service/Service.h"
#include "backend/store/SqliteStore.h"
#include "tests/support/TempDir.h"

namespace backendtest {

// One kind of store, made fresh (or reopened) in a folder. A store for several instances
// adds its entry to stores().
struct StoreKind {
    std::string name;
    std::function<std::unique_ptr<backend::service::Store>(const std::filesystem::path& folder)>
        open;
};

inline std::vector<StoreKind> stores() {
    return {{"Sqlite", [](const std::filesystem::path& folder) {
                 return std::make_unique<backend::store::SqliteStore>(folder / "board.db");
             }}};
}

struct ManualClock {
    std::shared_ptr<std::atomic<std::int64_t>> ms =
        std::make_shared<std::atomic<std::int64_t>>(1'800'000'000'000);
    std::function<std::int64_t()> function() const {
        auto shared = ms;
        return [shared] { return shared->load(); };
    }
    void advance(std::int64_t byMs) { *ms += byMs; }
};

// Limits that stay out of the way of tests that are not about them.
inline backend::service::ServiceConfig roomyConfig(const ManualClock& clock) {
    backend::service::ServiceConfig config;
    config.clock = clock.function();
    const backend::service::RateLimit off{0, std::chrono::milliseconds(0)};
    config.loginPerAccount = config.loginPerAddress = off;
    config.writesPerAccount = config.writesPerAddress = off;
    return config;
}

}  // namespace backendtest
