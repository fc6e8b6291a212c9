#pragma once
// The JSON API under /v1/: finds the call a request names, reads its body and parameters
// through one checked path and gives the service's answer as JSON. Thread-safe.

#include <functional>
#include <optional>

#include "Exchange.h"
#include "backend/service/Service.h"

namespace backend::http {

class Router {
public:
    explicit Router(service::Service& service) : service_(service) {}

    // What answering may wait on: nothing, the store's reads or its writes (disk or network).
    // Requests that may wait are answered away from the loop threads.
    enum class Wait { Never, OnReads, OnWrites };
    Wait waitOf(const Request& request) const;
    Reply answer(const Request& request) const;
    // The answer through an event loop's reads (Service::loopReads): false when the request
    // has no such path; otherwise `done` runs on the loop's thread with the reply, or with
    // nullopt when answer() must give it on a thread that may wait. May run before this
    // returns.
    using LoopDone = std::function<void(std::optional<Reply>)>;
    bool answerOnLoop(const Request& request, service::LoopReads& reads, LoopDone done) const;

    // The error answers the connections give for requests that never reach a call.
    static Reply error(int status, const char* code, const char* message,
                       const std::string& endpoint);

private:
    service::Service& service_;
};

}  // namespace backend::http
