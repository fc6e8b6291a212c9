/*
 * Sends the backend calls as browser fetches and turns each reply into a typed outcome. Every
 * public call goes through send, which puts what the fetch needs into a heap Request. When the
 * fetch ends, finish takes the Request back and posts the reply to the main thread queue, where
 * the call's own lambda checks it and runs the caller's callback. The ticket from a login is
 * stored and goes out with the calls sent after it. alive_ tells late replies whether the client
 * still exists.
 */
#include "FetchBackendClient.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "Outcomes.h"
#include "Replies.h"
#include "backend/Endpoints.h"
#include "engine/MainThreadQueue.h"

namespace webfront {

using backend::client::Reply;
using nlohmann::json;
namespace client = backend::client;
namespace api = backend::api;

namespace {

// A call that has not answered after this long has failed (the page may be offline).
constexpr unsigned kTimeoutMs = 10000;

}  // namespace

// What one fetch keeps until it answers.
struct FetchBackendClient::Request {
    // The fetch reads the body from this string while it is under way, so the Request must stay
    // alive and unmoved until the answer.
    std::string method, url, body, authorization;
    // Expires with the client; the fetch itself is not cancelled then.
    std::weak_ptr<bool> alive;
    engine::MainThreadQueue* queue = nullptr;
    std::function<void(const Reply&)> done;
};

namespace {

// Ends a fetch, whether it worked or not. It takes over the Request that send released, so it must
// run just once per fetch.
void finish(emscripten_fetch_t* fetch, bool answered) {
    std::unique_ptr<FetchBackendClient::Request> request(
        static_cast<FetchBackendClient::Request*>(fetch->userData));
    // status 0: no answer at all (network down, refused, timed out).
    const int status = answered ? int(fetch->status) : 0;
    // The body is copied out here because closing the fetch frees its data.
    Reply reply = client::replyOf(status, std::string(fetch->data, std::size_t(fetch->numBytes)),
                                  "no answer (the request failed or timed out)");
    emscripten_fetch_close(fetch);
    // With the client gone the reply is dropped and the callback does not run. The test comes
    // before the queue is touched, since the Request holds only a plain pointer to it.
    if (request->alive.expired()) return;
    auto done = std::move(request->done);
    // Both values are moved into the posted function, because the Request is deleted when this
    // method returns.
    request->queue->post([done = std::move(done), reply = std::move(reply)] { done(reply); });
}

void onSuccess(emscripten_fetch_t* fetch) {
    finish(fetch, true);
}

void onError(emscripten_fetch_t* fetch) {
    // A status with a body (4xx, 5xx) is an answer; 0 is none.
    finish(fetch, fetch->status != 0);
}

// Callers may pass an empty callback when they don't need the outcome.
template <class T>
void deliver(const backend::Callback<T>& callback, backend::Outcome<T> outcome) {
    if (callback) callback(outcome);
}

}  // namespace

FetchBackendClient::FetchBackendClient(std::string baseUrl, engine::MainThreadQueue& queue)
    : baseUrl_(std::move(baseUrl)), queue_(queue) {}

FetchBackendClient::~FetchBackendClient() {
    *alive_ = false;
    // Dropping the pointer is what makes the weak copies expire. Replies already posted to the
    // queue still run, so a lambda that uses the client has to check for itself.
    alive_.reset();
}

// Starts one fetch and returns at once; done gets the reply later through the queue. query is
// appended as it is, so it must bring its own question mark.
void FetchBackendClient::send(const char* method, const std::string& endpoint,
                              const std::string& query, const std::string& body,
                              std::function<void(const Reply&)> done) {
    auto request = std::make_unique<Request>();
    request->method = method;
    request->url = baseUrl_ + endpoint + query;
    request->body = body;
    // The ticket is read when the call is sent: a call made before the login reply has been
    // handled goes out without it.
    request->authorization = ticket_.empty() ? "" : "Bearer " + ticket_;
    request->alive = alive_;
    request->queue = &queue_;
    request->done = std::move(done);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The init call zeroed the attributes, so copying at most one byte less than the array leaves
    // the text terminated.
    std::strncpy(attr.requestMethod, method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kTimeoutMs;
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    // Names and values alternate up to a null.
    const char* headers[] = {"Content-Type", "application/json", "Authorization",
                             request->authorization.c_str(), nullptr};
    // Putting the null in place of the third entry ends the list after Content-Type, so no empty
    // Authorization header is sent.
    if (request->authorization.empty()) headers[2] = nullptr;
    attr.requestHeaders = headers;
    if (!request->body.empty()) {
        attr.requestData = request->body.data();
        attr.requestDataSize = request->body.size();
    }
    // From here the fetch owns the Request through userData, and finish deletes it.
    Request* kept = request.release();
    attr.userData = kept;
    emscripten_fetch(&attr, kept->url.c_str());
}

void FetchBackendClient::loginWithDevice(const std::string& deviceIdentity, bool createAccount,
                                         backend::Callback<backend::LoginResult> callback) {
    const json body = {{"deviceIdentity", deviceIdentity}, {"createAccount", createAccount}};
    // The lambda runs from the queue, possibly after the client is gone, so it carries its own
    // weak copy next to this.
    std::weak_ptr<bool> alive = alive_;
    send("POST", api::kLoginPath, "", body.dump(), [this, alive, callback](const Reply& reply) {
        if (auto f = client::failureOf("POST", api::kLoginPath, reply))
            return deliver(callback, client::failed<backend::LoginResult>(*f));
        // Both fields are required: a reply that lacks either counts as malformed, even if its
        // status was good.
        auto created = client::boolField(reply.body, "newlyCreated");
        auto ticket = client::stringField(reply.body, "ticket");
        if (!created || !ticket)
            return deliver(callback, client::failed<backend::LoginResult>(
                                         client::malformed("POST", api::kLoginPath, reply.status)));
        // Only the write to the client depends on it still existing; the caller gets the result
        // either way.
        if (!alive.expired()) ticket_ = *ticket;
        deliver(callback, client::succeeded(backend::LoginResult{*created}));
    });
}

// The name passed to the callback is the one in the reply, which may differ from the one sent.
void FetchBackendClient::updateDisplayName(const std::string& displayName,
                                           backend::Callback<backend::DisplayNameResult> callback) {
    const json body = {{"displayName", displayName}};
    send("POST", api::kDisplayNamePath, "", body.dump(), [callback](const Reply& reply) {
        if (auto f = client::failureOf("POST", api::kDisplayNamePath, reply))
            return deliver(callback, client::failed<backend::DisplayNameResult>(*f));
        auto name = client::stringField(reply.body, "displayName");
        if (!name)
            return deliver(callback,
                           client::failed<backend::DisplayNameResult>(
                               client::malformed("POST", api::kDisplayNamePath, reply.status)));
        deliver(callback, client::succeeded(backend::DisplayNameResult{*name}));
    });
}

// No field of the reply is read: whatever failureOf does not reject is a success.
void FetchBackendClient::updateStatistic(const std::string& statisticName, std::int32_t value,
                                         backend::Callback<backend::StatisticUpdateResult> callback) {
    const json body = {{"statisticName", statisticName}, {"value", value}};
    send("POST", api::kStatisticsPath, "", body.dump(), [callback](const Reply& reply) {
        if (auto f = client::failureOf("POST", api::kStatisticsPath, reply))
            return deliver(callback, client::failed<backend::StatisticUpdateResult>(*f));
        deliver(callback, client::succeeded(backend::StatisticUpdateResult{}));
    });
}

namespace {

// Builds the reply handler that both leaderboard calls share. The path is moved into it because it
// is needed for error reports long after the caller's own string is gone.
std::function<void(const Reply&)> boardAnswer(std::string path,
                                              backend::Callback<backend::LeaderboardResult> callback) {
    return [path = std::move(path), callback](const Reply& reply) {
        if (auto f = client::failureOf("GET", path, reply))
            return deliver(callback, client::failed<backend::LeaderboardResult>(*f));
        auto board = client::boardOf(reply.body);
        if (!board)
            return deliver(callback, client::failed<backend::LeaderboardResult>(
                                         client::malformed("GET", path, reply.status)));
        deliver(callback, client::succeeded(std::move(*board)));
    };
}

}  // namespace

void FetchBackendClient::leaderboard(const std::string& statisticName, int startPosition,
                                     int maxResults,
                                     backend::Callback<backend::LeaderboardResult> callback) {
    // Kept apart from the query, so failures name the path alone. A start of 0 and a maximum of 10
    // add "?start=0&max=10" to the address.
    const std::string path = api::leaderboardPath(statisticName);
    send("GET", path,
         "?start=" + std::to_string(startPosition) + "&max=" + std::to_string(maxResults), "",
         boardAnswer(path, std::move(callback)));
}

// Sends no start position, only the maximum; the reply is read in the same way as for leaderboard.
void FetchBackendClient::leaderboardAroundPlayer(
    const std::string& statisticName, int maxResults,
    backend::Callback<backend::LeaderboardResult> callback) {
    const std::string path = api::aroundMePath(statisticName);
    send("GET", path, "?max=" + std::to_string(maxResults), "",
         boardAnswer(path, std::move(callback)));
}

}  // namespace webfront
