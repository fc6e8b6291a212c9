#pragma once
// A small scripted online service for tests: a BackendClient that keeps accounts, names and
// scores in memory and answers through the world's main-thread queue, as the real transports
// do (never inside the call). Tests script it: the service down, slow (answers held until
// released), failing one kind of call, or answering garbage.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "backend/BackendClient.h"
#include "backend/Endpoints.h"
#include "engine/World.h"

namespace testsupport {

class ScriptedBackend : public backend::BackendClient {
public:
    struct Call {
        std::string kind;  // "login", "name", "score", "top", "around"
        std::string text;  // identity, name or statistic
        int number = 0;    // score, or the result count asked for
        int start = 0;     // the start position of "top"
        bool createAccount = false;
    };

    explicit ScriptedBackend(engine::World& world) : queue_(&world.mainThread()) {}
    // Answers from now on go to this world's queue (a service that outlives a run of the app).
    void answerOn(engine::World& world) { queue_ = &world.mainThread(); }

    // --- the script ---
    bool down = false;              // every call fails with no answer from the service
    bool slow = false;              // answers wait in the queue until release()
    bool garbage = false;           // leaderboards answer with rows out of order, duplicated, odd
    std::set<std::string> failing;  // kinds of call that fail with a server error
    std::set<std::string> takenNames;

    std::vector<Call> calls;

    // Accounts made so far, by login identity; the player's account is the last logged in.
    std::map<std::string, std::string> names;    // identity -> display name
    std::map<std::string, std::int32_t> scores;  // identity -> "HighScore"

    // Another player on the board.
    void addPlayer(const std::string& name, std::int32_t score) {
        std::string id = "other-" + std::to_string(names.size());
        names[id] = name;
        scores[id] = score;
    }
    int count(const std::string& kind) const {
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const Call& c) { return c.kind == kind; }));
    }
    const Call* last(const std::string& kind) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }
    // Answers held while `slow`, in the order they were asked.
    int held() const { return int(held_.size()); }
    void release() {
        while (!held_.empty()) {
            queue_->post(std::move(held_.front()));
            held_.pop_front();
        }
    }
    const std::string& player() const { return player_; }

    // --- the client ---
    void loginWithDevice(const std::string& identity, bool createAccount,
                         backend::Callback<backend::LoginResult> callback) override {
        calls.push_back({"login", identity, 0, 0, createAccount});
        if (auto f = failure("login", backend::api::kLoginPath)) return answer(std::move(callback), *f);
        backend::LoginResult result;
        if (!names.count(identity)) {
            result.newlyCreated = true;
            names[identity] = "";
        }
        player_ = identity;
        answer(std::move(callback), result);
    }
    void updateDisplayName(const std::string& name,
                           backend::Callback<backend::DisplayNameResult> callback) override {
        calls.push_back({"name", name});
        if (auto f = failure("name", backend::api::kDisplayNamePath)) return answer(std::move(callback), *f);
        if (player_.empty()) return answer(std::move(callback), notLoggedIn(backend::api::kDisplayNamePath));
        bool taken = takenNames.count(name) != 0;
        for (auto& [id, n] : names)
            if (n == name && id != player_) taken = true;
        if (taken) {
            backend::Failure f{backend::api::kDisplayNamePath, "NameNotAvailable",
                               "409 NameNotAvailable: the name is taken", 409};
            return answer(std::move(callback), f);
        }
        names[player_] = name;
        answer(std::move(callback), backend::DisplayNameResult{name});
    }
    void updateStatistic(const std::string& statistic, std::int32_t value,
                         backend::Callback<backend::StatisticUpdateResult> callback) override {
        calls.push_back({"score", statistic, value});
        if (auto f = failure("score", backend::api::kStatisticsPath)) return answer(std::move(callback), *f);
        if (player_.empty()) return answer(std::move(callback), notLoggedIn(backend::api::kStatisticsPath));
        scores[player_] = std::max(scores.count(player_) ? scores[player_] : value, value);
        answer(std::move(callback), backend::StatisticUpdateResult{});
    }
    void leaderboard(const std::string& statistic, int startPosition, int maxResults,
                     backend::Callback<backend::LeaderboardResult> callback) override {
        calls.push_back({"top", statistic, maxResults, startPosition});
        if (auto f = failure("top", backend::api::leaderboardPath(statistic))) return answer(std::move(callback), *f);
        auto board = ranked();
        backend::LeaderboardResult result;
        for (int i = startPosition; i < int(board.size()) && i < startPosition + maxResults; ++i)
            result.leaderboard.push_back(board[i]);
        answer(std::move(callback), scramble(result));
    }
    void leaderboardAroundPlayer(const std::string& statistic, int maxResults,
                                 backend::Callback<backend::LeaderboardResult> callback) override {
        calls.push_back({"around", statistic, maxResults});
        if (auto f = failure("around", backend::api::aroundMePath(statistic)))
            return answer(std::move(callback), *f);
        if (player_.empty())
            return answer(std::move(callback), notLoggedIn(backend::api::aroundMePath(statistic)));
        auto board = ranked();
        int me = 0;
        for (int i = 0; i < int(board.size()); ++i)
            if (board[i].displayName == names[player_]) me = i;
        int first = std::max(0, std::min(me - maxResults / 2, int(board.size()) - maxResults));
        backend::LeaderboardResult result;
        for (int i = first; i < int(board.size()) && i < first + maxResults; ++i)
            result.leaderboard.push_back(board[i]);
        answer(std::move(callback), scramble(result));
    }

private:
    std::optional<backend::Failure> failure(const std::string& kind, const std::string& path) {
        if (down) return backend::Failure{path, "", "connection refused", 0};
        if (failing.count(kind))
            return backend::Failure{path, "ServiceUnavailable", "503 ServiceUnavailable: try later",
                                    503};
        return std::nullopt;
    }
    static backend::Failure notLoggedIn(const std::string& path) {
        return {path, "NotAuthenticated", "401 NotAuthenticated: log in first", 401};
    }
    std::vector<backend::LeaderboardEntry> ranked() const {
        std::vector<backend::LeaderboardEntry> board;
        for (auto& [id, score] : scores) board.push_back({0, names.at(id), score});
        std::stable_sort(board.begin(), board.end(),
                         [](const auto& a, const auto& b) { return a.statValue > b.statValue; });
        for (int i = 0; i < int(board.size()); ++i) board[i].position = i;
        return board;
    }
    backend::LeaderboardResult scramble(backend::LeaderboardResult result) const {
        if (!garbage) return result;
        std::reverse(result.leaderboard.begin(), result.leaderboard.end());
        result.leaderboard.push_back({-5, std::string(300, 'x'), -1});
        result.leaderboard.push_back({2147483647, "", 2147483647});
        if (!result.leaderboard.empty()) result.leaderboard.push_back(result.leaderboard.front());
        return result;
    }
    template <class T>
    void answer(backend::Callback<T> callback, T result) {
        deliver([callback = std::move(callback), result = std::move(result)] {
            backend::Outcome<T> outcome;
            outcome.result = result;
            if (callback) callback(outcome);
        });
    }
    template <class T>
    void answer(backend::Callback<T> callback, backend::Failure failure) {
        deliver([callback = std::move(callback), failure = std::move(failure)] {
            backend::Outcome<T> outcome;
            outcome.failure = failure;
            if (callback) callback(outcome);
        });
    }
    void deliver(std::function<void()> work) {
        if (slow)
            held_.push_back(std::move(work));
        else
            queue_->post(std::move(work));
    }

    engine::MainThreadQueue* queue_;
    std::deque<std::function<void()>> held_;
    std::string player_;
};

}  // namespace testsupport
