#pragma once
// The client of a program or scene that has no online service: every call fails, naming the
// endpoint the real transports would have called, and is answered like theirs through the
// main-thread queue between frames, never inside the call. It keeps no state, so one made
// for a single call is as good as one that lives for the whole run. Header only: the game,
// which links only the client interface, hands it out itself.

#include <string>
#include <utility>

#include "backend/BackendClient.h"
#include "backend/Endpoints.h"
#include "engine/MainThreadQueue.h"

namespace backend {

class UnavailableBackendClient final : public BackendClient {
public:
    explicit UnavailableBackendClient(engine::MainThreadQueue& queue) : queue_(queue) {}

    void loginWithDevice(const std::string& /*deviceIdentity*/, bool /*createAccount*/,
                         Callback<LoginResult> callback) override {
        fail(api::kLoginPath, std::move(callback));
    }
    void updateDisplayName(const std::string& /*displayName*/,
                           Callback<DisplayNameResult> callback) override {
        fail(api::kDisplayNamePath, std::move(callback));
    }
    void updateStatistic(const std::string& /*statisticName*/, std::int32_t /*value*/,
                         Callback<StatisticUpdateResult> callback) override {
        fail(api::kStatisticsPath, std::move(callback));
    }
    void leaderboard(const std::string& statisticName, int /*startPosition*/, int /*maxResults*/,
                     Callback<LeaderboardResult> callback) override {
        fail(api::leaderboardPath(statisticName), std::move(callback));
    }
    void leaderboardAroundPlayer(const std::string& statisticName, int /*maxResults*/,
                                 Callback<LeaderboardResult> callback) override {
        fail(api::aroundMePath(statisticName), std::move(callback));
    }

private:
    template <class T>
    void fail(const std::string& endpoint, Callback<T> callback) {
        if (!callback) return;
        Outcome<T> outcome;
        outcome.failure =
            Failure{endpoint, "", "No online service: " + endpoint + " was not sent", 0};
        queue_.post(
            [callback = std::move(callback), outcome = std::move(outcome)] { callback(outcome); });
    }

    engine::MainThreadQueue& queue_;
};

}  // namespace backend
