#pragma once
// The game's default transport: the service itself in this process, on a SQLite file in the
// player's data folder, so the game plays fully offline. Each call runs at once; its answer
// is posted to the main-thread queue, so callbacks never run inside the call.

#include <filesystem>
#include <memory>
#include <string>

#include "backend/BackendClient.h"

namespace engine {
class MainThreadQueue;
}

namespace backend {

namespace service {
class Service;
}
namespace store {
class SqliteStore;
}

class InProcessBackendClient final : public BackendClient {
public:
    // A file that cannot be opened leaves the client answering every call with a failure
    // ("ServiceUnavailable"); the reason is in openError().
    InProcessBackendClient(const std::filesystem::path& file, engine::MainThreadQueue& queue);
    ~InProcessBackendClient() override;

    const std::string& openError() const { return openError_; }

    void loginWithDevice(const std::string& deviceIdentity, bool createAccount,
                         Callback<LoginResult> callback) override;
    void updateDisplayName(const std::string& displayName,
                           Callback<DisplayNameResult> callback) override;
    void updateStatistic(const std::string& statisticName, std::int32_t value,
                         Callback<StatisticUpdateResult> callback) override;
    void leaderboard(const std::string& statisticName, int startPosition, int maxResults,
                     Callback<LeaderboardResult> callback) override;
    void leaderboardAroundPlayer(const std::string& statisticName, int maxResults,
                                 Callback<LeaderboardResult> callback) override;

private:
    template <class T>
    void deliver(Callback<T> callback, Outcome<T> outcome);

    engine::MainThreadQueue& queue_;
    std::unique_ptr<store::SqliteStore> store_;
    std::unique_ptr<service::Service> service_;
    std::string openError_;
    std::string ticket_;
};

}  // namespace backend
