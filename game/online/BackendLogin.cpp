#include "game/online/BackendLogin.h"

#include <utility>

#include "engine/Object.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"

namespace vantor {

void BackendLogin::onCreate() {
    if (!claimInstance(*this)) return;
    object().keepAcrossScenes();
}

void BackendLogin::useClient(backend::BackendClient* programClient) {
    if (!programClient) programClient = &noService_.emplace(world().mainThread());
    client_ = programClient;
}

std::string BackendLogin::deviceIdentity() {
    auto& prefs = world().prefs();
    std::string code = prefs.getString(keys::accountModifierCode, "");
    if (code.empty()) {
        for (int i = 0; i < 4; ++i) code += char('0' + world().random().intRange(0, 10));
        world().log().info("NEW MODIFIED ID " + code);
        prefs.setString(keys::accountModifierCode, code);
    }
    return world().platform().deviceId() + code;
}

void BackendLogin::AuthenticateUser(backend::Callback<backend::LoginResult> callback) {
    std::string identity = deviceIdentity();
    engine::Ref<BackendLogin> self = this;
    auto done = [self, callback = std::move(callback)](
                    const backend::Outcome<backend::LoginResult>& outcome) {
        if (!outcome.result && outcome.failure && self) self->OnError(*outcome.failure);
        if (callback) callback(outcome);
    };
    client_->loginWithDevice(identity, true, done);
}

void BackendLogin::ChangeUsername(const std::string& newName,
                                  backend::Callback<backend::DisplayNameResult> callback) {
    engine::Ref<BackendLogin> self = this;
    auto done = [self, callback = std::move(callback)](
                    const backend::Outcome<backend::DisplayNameResult>& outcome) {
        if (self) {
            if (outcome.result)
                self->world().log().info("Username Successfully Changed to " +
                                         outcome.result->displayName);
            else if (outcome.failure)
                self->OnError(*outcome.failure);
        }
        if (callback) callback(outcome);
    };
    client_->updateDisplayName(newName, done);
}

void BackendLogin::SubmitScore(int playerScore,
                               backend::Callback<backend::StatisticUpdateResult> callback) {
    world().log().info("Submitting score of " + std::to_string(playerScore));
    engine::Ref<BackendLogin> self = this;
    auto done = [self, callback = std::move(callback)](
                    const backend::Outcome<backend::StatisticUpdateResult>& outcome) {
        if (outcome.result) {
            if (self) self->world().log().info("Successfully submitted high score");
            if (callback) callback(outcome);
            return;
        }
        // The caller hears of a failed submission before the log does.
        if (callback) callback(outcome);
        if (self && outcome.failure) self->OnError(*outcome.failure);
    };
    client_->updateStatistic(statisticName, playerScore, done);
}

void BackendLogin::RequestLeaderboardAroundMe(
    backend::Callback<backend::LeaderboardResult> callback) {
    engine::Ref<BackendLogin> self = this;
    auto done = [self, callback = std::move(callback)](
                    const backend::Outcome<backend::LeaderboardResult>& outcome) {
        if (self) {
            if (outcome.result) {
                for (const backend::LeaderboardEntry& entry : outcome.result->leaderboard)
                    self->world().log().info("In " + std::to_string(entry.position) +
                                             " place, we have " + entry.displayName + " with " +
                                             std::to_string(entry.statValue));
            } else if (outcome.failure) {
                self->FailureCallback(*outcome.failure);
            }
        }
        if (callback) callback(outcome);
    };
    client_->leaderboardAroundPlayer(statisticName, aroundPlayerCount, done);
}

void BackendLogin::RequestLeaderboard(backend::Callback<backend::LeaderboardResult> callback) {
    engine::Ref<BackendLogin> self = this;
    auto done = [self, callback = std::move(callback)](
                    const backend::Outcome<backend::LeaderboardResult>& outcome) {
        if (self && !outcome.result && outcome.failure) self->FailureCallback(*outcome.failure);
        if (callback) callback(outcome);
    };
    client_->leaderboard(statisticName, 0, topCount, done);
}

void BackendLogin::OnError(const backend::Failure& failure) {
    auto& log = world().log();
    log.error("Something went wrong with calling this EP :( " + failure.apiEndpoint);
    log.error("Here's some debug information:");
    log.error(failure.report);
}

void BackendLogin::FailureCallback(const backend::Failure& failure) {
    auto& log = world().log();
    log.warning("Something went wrong with your API call. Here's some debug information:");
    log.error(failure.report);
}

}  // namespace vantor
