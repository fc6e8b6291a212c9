/*
 * Turns each client call into a job that a single worker thread runs in the order the jobs were
 * queued: build the JSON body or the query, send it, read the reply, then post a success or a
 * failure to the main-thread queue. The jobs share one connection, local to the worker, which also
 * holds the session ticket, so a login has to be queued ahead of the calls that need its ticket.
 * One mutex guards the job queue, the stop flag and the pointer through which the destructor
 * interrupts a request under way.
 */
#include "backend/HttpBackendClient.h"

#include <nlohmann/json.hpp>

#include "HttpTransport.h"
#include "Outcomes.h"
#include "Replies.h"
#include "backend/service/Api.h"
#include "engine/MainThreadQueue.h"

namespace backend {

using client::boardOf;
using client::boolField;
using client::failed;
using client::failureOf;
using client::malformed;
using client::Reply;
using client::stringField;
using client::succeeded;
using nlohmann::json;

// Used by one job at a time on the worker thread, so the ticket needs no lock; stop() is the one
// method called from another thread.
class HttpBackendClient::Connection {
public:
    Connection(const std::string& baseUrl, const HttpClientOptions& options) {
        using std::chrono::duration_cast;
        using std::chrono::microseconds;
        client::HttpTransportSettings settings{
            baseUrl, duration_cast<microseconds>(options.connectTimeout),
            duration_cast<microseconds>(options.readTimeout), options.caFile};
        // On failure transport_ stays null and problem_ keeps the reason, which each later send()
        // reports; opening is not tried again.
        transport_ = client::openHttpTransport(settings, problem_);
    }

    // Status 0 stands for no answer, whether the transport never opened or the request failed on
    // the way. Any other status is passed on with its body for the job to judge.
    Reply send(const std::string& method, const std::string& path, const json* body) {
        if (!transport_) return client::replyOf(0, "", problem_);
        const std::string text = body ? body->dump() : "";
        client::HttpAnswer a = transport_->send(
            method, path, ticket.empty() ? "" : "Bearer " + ticket, body ? &text : nullptr);
        if (a.status == 0) return client::replyOf(0, "", "no answer (" + a.error + ")");
        return client::replyOf(a.status, a.body, "");
    }

    void stop() {
        if (transport_) transport_->stop();
    }

    // Empty until a login succeeds, and no authorization is passed while it is; a failed login
    // leaves an earlier ticket in place.
    std::string ticket;

private:
    std::unique_ptr<client::HttpTransport> transport_;
    std::string problem_;
};

HttpBackendClient::HttpBackendClient(std::string baseUrl, engine::MainThreadQueue& queue,
                                     HttpClientOptions options)
    : baseUrl_(std::move(baseUrl)), queue_(queue), options_(std::move(options)) {
    // Started in the body, once every member is built, because work() uses the mutex, the job
    // queue and the options from its own thread.
    worker_ = std::thread([this] { work(); });
}

// join() waits for the job under way, which may still post its answer, so the main-thread queue
// must outlive this client.
HttpBackendClient::~HttpBackendClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        // Called under the mutex, so work() cannot clear the pointer and destroy the connection in
        // the middle of the call.
        if (connection_) connection_->stop();
    }
    wake_.notify_all();
    worker_.join();
}

void HttpBackendClient::enqueue(std::function<void(Connection&)> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpBackendClient::work() {
    Connection connection(baseUrl_, options_);
    {
        std::lock_guard lock(mutex_);
        connection_ = &connection;
    }
    for (;;) {
        std::function<void(Connection&)> job;
        {
            std::unique_lock lock(mutex_);
            // The condition is tested before sleeping, so a job queued while the connection was
            // still being opened is picked up without another wake-up.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so enqueue() does not make the main thread wait for the
        // network.
        job(connection);
    }
    // The pointer is cleared under the mutex before the connection, an earlier local, is
    // destroyed; the destructor thus finds a live connection or null.
    std::lock_guard lock(mutex_);
    connection_ = nullptr;
}

namespace {

// Captures the callback and the outcome but not the client, so an answer already posted does not
// depend on the client still existing.
template <class T>
void post(engine::MainThreadQueue& queue, Callback<T> callback, Outcome<T> outcome) {
    queue.post([callback = std::move(callback), outcome = std::move(outcome)] {
        if (callback) callback(outcome);
    });
}

}  // namespace

void HttpBackendClient::loginWithDevice(const std::string& deviceIdentity, bool createAccount,
                                        Callback<LoginResult> callback) {
    // The arguments are captured by value, because the caller's references may be gone when the
    // job runs.
    enqueue([this, deviceIdentity, createAccount, callback](Connection& c) {
        const json body = {{"deviceIdentity", deviceIdentity}, {"createAccount", createAccount}};
        const Reply reply = c.send("POST", api::kLoginPath, &body);
        if (auto f = failureOf("POST", api::kLoginPath, reply))
            return post(queue_, callback, failed<LoginResult>(*f));
        auto created = boolField(reply.body, "newlyCreated");
        auto ticket = stringField(reply.body, "ticket");
        // Tests that both fields are present, not what they hold: newlyCreated = false is a normal
        // login to an existing account.
        if (!created || !ticket)
            return post(queue_, callback,
                        failed<LoginResult>(malformed("POST", api::kLoginPath, reply.status)));
        c.ticket = *ticket;
        post(queue_, callback, succeeded(LoginResult{*created}));
    });
}

void HttpBackendClient::updateDisplayName(const std::string& displayName,
                                          Callback<DisplayNameResult> callback) {
    enqueue([this, displayName, callback](Connection& c) {
        const json body = {{"displayName", displayName}};
        const Reply reply = c.send("POST", api::kDisplayNamePath, &body);
        if (auto f = failureOf("POST", api::kDisplayNamePath, reply))
            return post(queue_, callback, failed<DisplayNameResult>(*f));
        // The name handed to the game is the one in the reply, not the one requested.
        auto name = stringField(reply.body, "displayName");
        if (!name)
            return post(
                queue_, callback,
                failed<DisplayNameResult>(malformed("POST", api::kDisplayNamePath, reply.status)));
        post(queue_, callback, succeeded(DisplayNameResult{*name}));
    });
}

void HttpBackendClient::updateStatistic(const std::string& statisticName, std::int32_t value,
                                        Callback<StatisticUpdateResult> callback) {
    enqueue([this, statisticName, value, callback](Connection& c) {
        const json body = {{"statisticName", statisticName}, {"value", value}};
        const Reply reply = c.send("POST", api::kStatisticsPath, &body);
        if (auto f = failureOf("POST", api::kStatisticsPath, reply))
            return post(queue_, callback, failed<StatisticUpdateResult>(*f));
        post(queue_, callback, succeeded(StatisticUpdateResult{}));
    });
}

void HttpBackendClient::leaderboard(const std::string& statisticName, int startPosition,
                                    int maxResults, Callback<LeaderboardResult> callback) {
    enqueue([this, statisticName, startPosition, maxResults, callback](Connection& c) {
        const std::string path = api::leaderboardPath(statisticName);
        // The query goes into the request alone; failures name the bare path. For HighScore from 0
        // with at most 10 rows, "/v1/leaderboards/HighScore?start=0&max=10" is sent and
        // "/v1/leaderboards/HighScore" reported.
        const Reply reply = c.send(
            "GET",
            path + "?start=" + std::to_string(startPosition) + "&max=" + std::to_string(maxResults),
            nullptr);
        if (auto f = failureOf("GET", path, reply))
            return post(queue_, callback, failed<LeaderboardResult>(*f));
        auto board = boardOf(reply.body);
        if (!board)
            return post(queue_, callback,
                        failed<LeaderboardResult>(malformed("GET", path, reply.status)));
        post(queue_, callback, succeeded(std::move(*board)));
    });
}

void HttpBackendClient::leaderboardAroundPlayer(const std::string& statisticName, int maxResults,
                                                Callback<LeaderboardResult> callback) {
    enqueue([this, statisticName, maxResults, callback](Connection& c) {
        const std::string path = api::aroundMePath(statisticName);
        // Nothing in the path names the player; the request carries only the ticket that send()
        // adds.
        const Reply reply = c.send("GET", path + "?max=" + std::to_string(maxResults), nullptr);
        if (auto f = failureOf("GET", path, reply))
            return post(queue_, callback, failed<LeaderboardResult>(*f));
        auto board = boardOf(reply.body);
        if (!board)
            return post(queue_, callback,
                        failed<LeaderboardResult>(malformed("GET", path, reply.status)));
        post(queue_, callback, succeeded(std::move(*board)));
    });
}

}  // namespace backend
