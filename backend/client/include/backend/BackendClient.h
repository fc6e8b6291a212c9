#pragma once
// What the game asks of its online service, whichever way the requests travel (over HTTP to a
// shared service, or in process on a file in the player's data folder). Every call returns at
// once; its outcome reaches the callback later, on the main thread between frames, as a result
// or as a failure. Requests may be outstanding at the same time; each answer goes to its own
// callback.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace backend {

// Why a call failed, as the game logs it.
struct Failure {
    std::string apiEndpoint;  // the path of the failed call, e.g. "/v1/login"
    std::string errorCode;    // the service's code, e.g. "NameNotAvailable"; empty when none came
    std::string report;       // the full report text: status, code, message
    int httpStatus = 0;       // 0 when no answer came (network down, timeout)
};

template <class T>
struct Outcome {
    std::optional<T> result;         // present on success
    std::optional<Failure> failure;  // present otherwise
};

struct LoginResult {
    bool newlyCreated = false;  // this login created the account
};

struct DisplayNameResult {
    std::string displayName;
};

struct StatisticUpdateResult {};

struct LeaderboardEntry {
    int position = 0;  // 0 for the first place
    std::string displayName;
    std::int32_t statValue = 0;
};

struct LeaderboardResult {
    std::vector<LeaderboardEntry> leaderboard;
};

template <class T>
using Callback = std::function<void(const Outcome<T>&)>;

class BackendClient {
public:
    virtual ~BackendClient() = default;

    // Logs the device in by its login identity, creating the account when asked; the ticket
    // the service hands back is kept by the client for the calls that follow.
    virtual void loginWithDevice(const std::string& deviceIdentity, bool createAccount,
                                 Callback<LoginResult> callback) = 0;
    virtual void updateDisplayName(const std::string& displayName,
                                   Callback<DisplayNameResult> callback) = 0;
    virtual void updateStatistic(const std::string& statisticName, std::int32_t value,
                                 Callback<StatisticUpdateResult> callback) = 0;
    // The board of a statistic from `startPosition`, at most `maxResults` rows.
    virtual void leaderboard(const std::string& statisticName, int startPosition, int maxResults,
                             Callback<LeaderboardResult> callback) = 0;
    // The board around the logged-in player, at most `maxResults` rows.
    virtual void leaderboardAroundPlayer(const std::string& statisticName, int maxResults,
                                         Callback<LeaderboardResult> callback) = 0;
};

}  // namespace backend
