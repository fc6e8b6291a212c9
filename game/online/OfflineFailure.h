#pragma once
// The answer of a request that cannot reach the online service at all (no client, or no
// back-end component in the world): a failure, delivered like every other answer through the
// world's main-thread queue between frames, never inside the call.

#include <string>
#include <utility>

#include "backend/BackendClient.h"
#include "engine/World.h"

namespace vantor::online {

template <class T>
void failSoon(engine::World& world, std::string apiEndpoint, backend::Callback<T> callback) {
    if (!callback) return;
    backend::Failure failure;
    failure.apiEndpoint = std::move(apiEndpoint);
    failure.report = "No online service: " + failure.apiEndpoint + " was not sent";
    world.mainThread().post([callback = std::move(callback), failure = std::move(failure)] {
        backend::Outcome<T> outcome;
        outcome.failure = failure;
        callback(outcome);
    });
}

}  // namespace vantor::online
