#pragma once
// What both transports share: how failures are reported.

#include <string>

#include "backend/BackendClient.h"

namespace backend::client {

// "POST /v1/login: HTTP 409 NameNotAvailable: message"
Failure failure(const std::string& method, const std::string& endpoint, int httpStatus,
                const std::string& code, const std::string& message);

template <class T>
Outcome<T> failed(Failure f) {
    Outcome<T> o;
    o.failure = std::move(f);
    return o;
}

template <class T>
Outcome<T> succeeded(T value) {
    Outcome<T> o;
    o.result = std::move(value);
    return o;
}

}  // namespace backend::client
