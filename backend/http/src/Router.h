#pragma once
// The JSON API under /v1/: finds the call a request names, reads its body and parameters
// through one checked path and gives the service's answer as JSON. Thread-safe.

#include "Exchange.h"
#include "backend/service/Service.h"

namespace backend::http {

class Router {
public:
    explicit Router(service::Service& service) : service_(service) {}

    // Whether answering may wait on the store's disk or network (such requests go to the
    // workers).
    bool mayWait(const Request& request) const;
    Reply answer(const Request& request) const;

    // The error answers the connections give for requests that never reach a call.
    static Reply error(int status, const char* code, const char* message,
                       const std::string& endpoint);

private:
    service::Service& service_;
};

}  // namespace backend::http
