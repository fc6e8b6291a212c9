#pragma once
// The game's transport to a shared service over HTTP or HTTPS. Requests run one after another
// on a worker thread with connect and read timeouts; answers reach their callbacks through the
// main-thread queue, in the order they came. The client keeps the session ticket.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "backend/BackendClient.h"

namespace engine {
class MainThreadQueue;
}

namespace backend {

struct HttpClientOptions {
    std::chrono::milliseconds connectTimeout{3000};
    std::chrono::milliseconds readTimeout{5000};
    // HTTPS: a CA bundle in PEM; the system's when empty.
    std::string caFile;
};

class HttpBackendClient final : public BackendClient {
public:
    // `baseUrl` as "http://host:port" or "https://host:port".
    HttpBackendClient(std::string baseUrl, engine::MainThreadQueue& queue,
                      HttpClientOptions options = {});
    // Stops the worker; answers not posted yet are dropped.
    ~HttpBackendClient() override;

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

    class Connection;  // the worker's side

private:
    void enqueue(std::function<void(Connection&)> job);
    void work();

    std::string baseUrl_;
    engine::MainThreadQueue& queue_;
    HttpClientOptions options_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void(Connection&)>> jobs_;
    bool stopping_ = false;
    Connection* connection_ = nullptr;  // guarded by mutex_
    std::thread worker_;
};

}  // namespace backend
