/*
 * Passes the game's requests to one backend client and logs how they end. Each operation joins the
 * caller's callback with a note that writes to the log, guarded by this component, and hands the
 * pair to client_. useClient has to run before the first request, since client_ is null until
 * then. The login identity joins the device id with a stored code, so it stays the same as long as
 * both do.
 */
#include "game/online/BackendLogin.h"

#include <utility>

#include "engine/Guarded.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "game/data/PrefKeys.h"

namespace vantor {

namespace {

// The caller's callback, after the client's own note of the outcome in the log; the note is
// skipped when the client is gone by the time the answer comes.
template <class T, class Note>
backend::Callback<T> notedThen(BackendLogin& login, Note note, backend::Callback<T> callback) {
    // Only the note is guarded: the caller's callback runs even when this component is gone, so it
    // has to guard whatever it captures itself, as BoardFetch does.
    return [note = engine::guarded(login, std::move(note)),
            callback = std::move(callback)](const backend::Outcome<T>& outcome) {
        note(outcome);
        if (callback) callback(outcome);
    };
}

}  // namespace

void BackendLogin::onCreate() {
    // A copy that fails to claim the instance stops here, so only the claimed one is kept across
    // scenes.
    if (!claimInstance(*this)) return;
    object().keepAcrossScenes();
}

void BackendLogin::useClient(backend::BackendClient* programClient) {
    // The fallback is built inside noService_, a member, so client_ can point at it while this
    // component lives; a client passed in stays the caller's to keep alive.
    if (!programClient) programClient = &noService_.emplace(world().mainThread());
    client_ = programClient;
}

std::string BackendLogin::deviceIdentity() {
    auto& prefs = world().prefs();
    std::string code = prefs.getString(keys::accountModifierCode, "");
    if (code.empty()) {
        // The upper bound is left out, so each draw is 0 to 9 and becomes one character; draws of
        // 0, 4, 2 and 7 make "0427", the leading zero kept because the code is text.
        for (int i = 0; i < 4; ++i) code += char('0' + world().random().intRange(0, 10));
        world().log().info("NEW MODIFIED ID " + code);
        // Stored at once so that the next call finds it and returns the same identity.
        prefs.setString(keys::accountModifierCode, code);
    }
    return world().platform().deviceId() + code;
}

void BackendLogin::AuthenticateUser(backend::Callback<backend::LoginResult> callback) {
    std::string identity = deviceIdentity();
    auto note = [](BackendLogin& login, const backend::Outcome<backend::LoginResult>& outcome) {
        // An outcome with neither result nor failure is not logged, but the callback still gets
        // it.
        if (!outcome.result && outcome.failure) login.OnError(*outcome.failure);
    };
    client_->loginWithDevice(identity, true, notedThen(*this, note, std::move(callback)));
}

void BackendLogin::ChangeUsername(const std::string& newName,
                                  backend::Callback<backend::DisplayNameResult> callback) {
    auto note = [](BackendLogin& login,
                   const backend::Outcome<backend::DisplayNameResult>& outcome) {
        if (outcome.result)
            login.world().log().info("Username Successfully Changed to " +
                                     outcome.result->displayName);
        else if (outcome.failure)
            login.OnError(*outcome.failure);
    };
    client_->updateDisplayName(newName, notedThen(*this, note, std::move(callback)));
}

void BackendLogin::SubmitScore(int playerScore,
                               backend::Callback<backend::StatisticUpdateResult> callback) {
    world().log().info("Submitting score of " + std::to_string(playerScore));
    using Outcome = backend::Outcome<backend::StatisticUpdateResult>;
    auto noteSuccess = engine::guarded(*this, [](BackendLogin& login, const Outcome& outcome) {
        if (outcome.result) login.world().log().info("Successfully submitted high score");
    });
    auto noteFailure = engine::guarded(*this, [](BackendLogin& login, const Outcome& outcome) {
        if (!outcome.result && outcome.failure) login.OnError(*outcome.failure);
    });
    // The caller hears of a failed submission before the log does.
    auto done = [noteSuccess, noteFailure, callback = std::move(callback)](const Outcome& outcome) {
        // Both notes get every outcome and test it themselves, so at most one writes: a success is
        // logged before the callback, a failure after it.
        noteSuccess(outcome);
        if (callback) callback(outcome);
        noteFailure(outcome);
    };
    client_->updateStatistic(statisticName, playerScore, done);
}

void BackendLogin::RequestLeaderboardAroundMe(
    backend::Callback<backend::LeaderboardResult> callback) {
    auto note = [](BackendLogin& login,
                   const backend::Outcome<backend::LeaderboardResult>& outcome) {
        if (outcome.result) {
            // Every row is logged here, whereas RequestLeaderboard adds no log line on success.
            for (const backend::LeaderboardEntry& entry : outcome.result->leaderboard)
                login.world().log().info("In " + std::to_string(entry.position) +
                                         " place, we have " + entry.displayName + " with " +
                                         std::to_string(entry.statValue));
        } else if (outcome.failure) {
            login.FailureCallback(*outcome.failure);
        }
    };
    client_->leaderboardAroundPlayer(statisticName, aroundPlayerCount,
                                     notedThen(*this, note, std::move(callback)));
}

void BackendLogin::RequestLeaderboard(backend::Callback<backend::LeaderboardResult> callback) {
    auto note = [](BackendLogin& login,
                   const backend::Outcome<backend::LeaderboardResult>& outcome) {
        if (!outcome.result && outcome.failure) login.FailureCallback(*outcome.failure);
    };
    client_->leaderboard(statisticName, 0, topCount, notedThen(*this, note, std::move(callback)));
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
