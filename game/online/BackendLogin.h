#pragma once
// The online service's client as the game uses it: it fills every request the game sends,
// writes each outcome to the log and hands it to the caller's callback. One lives for the whole
// run of the app (a copy made when its scene is entered again destroys itself).
//
// Every operation returns at once; the outcome reaches the callback later on the main thread,
// with `result` set on success and `failure` otherwise (already logged by then).

#include <optional>
#include <string>

#include "backend/BackendClient.h"
#include "backend/UnavailableBackendClient.h"
#include "engine/Component.h"
#include "engine/SingleInstance.h"

namespace vantor {

class BackendLogin : public engine::Component, public engine::SingleInstance<BackendLogin> {
public:
    // The statistic the game ranks players by.
    static constexpr const char* statisticName = "HighScore";
    static constexpr int topCount = 3;
    static constexpr int aroundPlayerCount = 10;

    // Called by the scene: the program's client, or, when it has none, one that fails every
    // request (answered, like every other, between frames).
    void useClient(backend::BackendClient* programClient);

    // The device login identity: the platform's device id followed by the account modifier
    // code, which is made (and stored) the first time it is missing.
    std::string deviceIdentity();

    void AuthenticateUser(backend::Callback<backend::LoginResult> callback);
    void ChangeUsername(const std::string& newName,
                        backend::Callback<backend::DisplayNameResult> callback);
    void SubmitScore(int playerScore, backend::Callback<backend::StatisticUpdateResult> callback);
    void RequestLeaderboardAroundMe(backend::Callback<backend::LeaderboardResult> callback);
    void RequestLeaderboard(backend::Callback<backend::LeaderboardResult> callback);

protected:
    void onCreate() override;

private:
    std::optional<backend::UnavailableBackendClient> noService_;
    backend::BackendClient* client_ = nullptr;

    // The error log of a failed call (three lines at error level).
    void OnError(const backend::Failure& failure);
    // The failure log of a failed leaderboard call (a warning, then the report).
    void FailureCallback(const backend::Failure& failure);
};

}  // namespace vantor
