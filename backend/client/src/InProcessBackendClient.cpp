/*
 * Answers the client calls by running the service directly on the calling thread, over a store
 * opened on a local file. Each method calls the service, turns its result into an outcome and
 * posts that to the main-thread queue. The ticket from the last successful login is kept here and
 * passed along with the later calls, so a login has to come first for them to carry one. When the
 * store or the service could not be set up, service_ is null and each call is answered with a
 * failure instead.
 */
#include "backend/InProcessBackendClient.h"

#include "Outcomes.h"
#include "backend/service/Api.h"
#include "backend/service/Service.h"
#include "backend/store/SqliteStore.h"
#include "engine/MainThreadQueue.h"

namespace backend {

using client::failed;
using client::succeeded;

namespace {

// The address every in-process call comes from, for the per-address limits.
constexpr const char* kLocalAddress = "in-process";

// Method and endpoint name the HTTP request that the call stands in for, so a failure is labelled
// like one from the HTTP client. The value is built by the caller before the result is checked, so
// it must be constructible from a failed result as well; it is then discarded.
template <class T, class R>
Outcome<T> outcomeOf(const char* method, const std::string& endpoint, const service::Result<R>& r,
                     T value) {
    if (r.ok()) return succeeded(std::move(value));
    return failed<T>(
        client::failure(method, endpoint, r.error->httpStatus, r.error->code, r.error->message));
}

// Gives an empty board for a failed result, whose value must not be read; outcomeOf() then drops
// that board and reports the error.
LeaderboardResult boardOf(const service::Result<service::BoardReply>& r) {
    LeaderboardResult result;
    if (r.ok())
        for (const service::BoardEntry& e : r.value->rows)
            result.leaderboard.push_back(
                LeaderboardEntry{static_cast<int>(e.position), e.displayName, e.value});
    return result;
}

}  // namespace

InProcessBackendClient::InProcessBackendClient(const std::filesystem::path& file,
                                               engine::MainThreadQueue& queue)
    : queue_(queue) {
    // An exception from either constructor leaves service_ null, which is what the calls test, and
    // its text is kept for their failures. The service is built on a reference to the store, so
    // the store comes first; as the later member, service_ is also destroyed first.
    try {
        store_ = std::make_unique<store::SqliteStore>(file);
        service_ = std::make_unique<service::Service>(*store_);
    } catch (const std::exception& e) {
        openError_ = e.what();
    }
}

// Defined here because the header only forward-declares the store and service types, and
// unique_ptr needs them complete to delete them.
InProcessBackendClient::~InProcessBackendClient() = default;

// Posts even when the outcome is already known, so the callback runs after the call has returned.
// The lambda holds its own callback and outcome and does not refer to the client.
template <class T>
void InProcessBackendClient::deliver(Callback<T> callback, Outcome<T> outcome) {
    queue_.post([callback = std::move(callback), outcome = std::move(outcome)] {
        if (callback) callback(outcome);
    });
}

namespace {

// Uses status 503 rather than 0, which Failure reserves for calls that got no answer at all.
Failure unavailable(const char* method, const std::string& endpoint, const std::string& why) {
    return client::failure(method, endpoint, 503, api::kServiceUnavailable,
                           "the leaderboard file cannot be used: " + why);
}

}  // namespace

void InProcessBackendClient::loginWithDevice(const std::string& deviceIdentity, bool createAccount,
                                             Callback<LoginResult> callback) {
    if (!service_)
        return deliver(callback,
                       failed<LoginResult>(unavailable("POST", api::kLoginPath, openError_)));
    auto r = service_->login(kLocalAddress, deviceIdentity, createAccount);
    // Set before the answer is posted, so a call made right after this one already carries the new
    // ticket, without waiting for the callback. A failed login keeps the old ticket.
    if (r.ok()) ticket_ = r.value->ticket;
    deliver(callback,
            outcomeOf("POST", api::kLoginPath, r, LoginResult{r.ok() && r.value->newlyCreated}));
}

void InProcessBackendClient::updateDisplayName(const std::string& displayName,
                                               Callback<DisplayNameResult> callback) {
    if (!service_)
        return deliver(callback, failed<DisplayNameResult>(
                                     unavailable("POST", api::kDisplayNamePath, openError_)));
    auto r = service_->updateDisplayName({kLocalAddress, ticket_}, displayName);
    // Passes on the name the service returned, or an empty placeholder on failure, which
    // outcomeOf() discards.
    deliver(callback, outcomeOf("POST", api::kDisplayNamePath, r,
                                DisplayNameResult{r.ok() ? r.value->displayName : ""}));
}

void InProcessBackendClient::updateStatistic(const std::string& statisticName, std::int32_t value,
                                             Callback<StatisticUpdateResult> callback) {
    if (!service_)
        return deliver(callback, failed<StatisticUpdateResult>(
                                     unavailable("POST", api::kStatisticsPath, openError_)));
    auto r = service_->updateStatistic({kLocalAddress, ticket_}, statisticName, value);
    deliver(callback, outcomeOf("POST", api::kStatisticsPath, r, StatisticUpdateResult{}));
}

void InProcessBackendClient::leaderboard(const std::string& statisticName, int startPosition,
                                         int maxResults, Callback<LeaderboardResult> callback) {
    const std::string path = api::leaderboardPath(statisticName);
    if (!service_)
        return deliver(callback, failed<LeaderboardResult>(unavailable("GET", path, openError_)));
    auto r =
        service_->leaderboard({kLocalAddress, ticket_}, statisticName, startPosition, maxResults);
    deliver(callback, outcomeOf("GET", path, r, boardOf(r)));
}

void InProcessBackendClient::leaderboardAroundPlayer(const std::string& statisticName,
                                                     int maxResults,
                                                     Callback<LeaderboardResult> callback) {
    const std::string path = api::aroundMePath(statisticName);
    if (!service_)
        return deliver(callback, failed<LeaderboardResult>(unavailable("GET", path, openError_)));
    // The player is given only through the ticket; no position or name is passed.
    auto r = service_->leaderboardAround({kLocalAddress, ticket_}, statisticName, maxResults);
    deliver(callback, outcomeOf("GET", path, r, boardOf(r)));
}

}  // namespace backend
