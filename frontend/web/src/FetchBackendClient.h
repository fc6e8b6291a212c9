#pragma once
// The online service from the page, over the browser's fetch: the same calls, fields and
// failures as the HTTP client of the desktop (Replies.h reads the answers), relative to the
// page's own origin unless another base address is given. Answers arrive on the page's one
// thread, between frames, through the world's main-thread queue.

#include <functional>
#include <memory>
#include <string>

#include "backend/BackendClient.h"

namespace engine {
class MainThreadQueue;
}
namespace backend::client {
struct Reply;
}

namespace webfront {

class FetchBackendClient : public backend::BackendClient {
public:
    // `baseUrl` "" is the page's origin.
    FetchBackendClient(std::string baseUrl, engine::MainThreadQueue& queue);
    ~FetchBackendClient() override;

    void loginWithDevice(const std::string& deviceIdentity, bool createAccount,
                         backend::Callback<backend::LoginResult> callback) override;
    void updateDisplayName(const std::string& displayName,
                           backend::Callback<backend::DisplayNameResult> callback) override;
    void updateStatistic(const std::string& statisticName, std::int32_t value,
                         backend::Callback<backend::StatisticUpdateResult> callback) override;
    void leaderboard(const std::string& statisticName, int startPosition, int maxResults,
                     backend::Callback<backend::LeaderboardResult> callback) override;
    void leaderboardAroundPlayer(const std::string& statisticName, int maxResults,
                                 backend::Callback<backend::LeaderboardResult> callback) override;

    struct Request;

private:
    void send(const char* method, const std::string& endpoint, const std::string& query,
              const std::string& body, std::function<void(const backend::client::Reply&)> done);

    std::string baseUrl_;
    engine::MainThreadQueue& queue_;
    std::string ticket_;
    // Cleared on destruction: answers that arrive later find no client and are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace webfront
