#pragma once
// The checked way to read the service's answers, whichever transport brought them: the status
// and JSON body of a reply, its fields by kind and range, and the failure it stands for.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "backend/BackendClient.h"

namespace backend::client {

// One answer as the transport got it: a status and a JSON body, or why none came.
struct Reply {
    int status = 0;
    nlohmann::json body;
    std::string problem;  // set when there is no usable answer
};

// A reply from a status and body text as they came; `problem` when none came (status 0).
Reply replyOf(int status, const std::string& body, const std::string& problem);

std::optional<std::int64_t> integerField(const nlohmann::json& j, const char* name,
                                         std::int64_t low, std::int64_t high);
std::optional<std::string> stringField(const nlohmann::json& j, const char* name);
std::optional<bool> boolField(const nlohmann::json& j, const char* name);
std::optional<LeaderboardResult> boardOf(const nlohmann::json& body);

// The failure for a reply that is not a success, or nullopt for a usable success.
std::optional<Failure> failureOf(const std::string& method, const std::string& path,
                                 const Reply& reply);
// A success whose body lacks the fields of its call.
Failure malformed(const std::string& method, const std::string& path, int status);

}  // namespace backend::client
