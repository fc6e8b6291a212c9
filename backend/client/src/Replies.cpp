/*
 * Turns a status and body text into a checked reply, then into typed fields or a failure. Bad
 * input becomes a value, not an exception: unparsable text is kept as a problem note, and a
 * missing, mistyped or out-of-range field reads as nullopt. Call failureOf first, since the field
 * readers never see the status; a 200 that passes it may still lack fields, which malformed
 * reports.
 */
#include "Replies.h"

#include "Outcomes.h"

namespace backend::client {

using nlohmann::json;

namespace {

constexpr const char* kInvalidResponse = "InvalidResponse";

}  // namespace

Reply replyOf(int status, const std::string& body, const std::string& problem) {
    Reply reply;
    if (status == 0) {
        reply.problem = problem;
        return reply;
    }
    reply.status = status;
    // With exceptions off, parse returns a discarded value for bad text; it is no object, so the
    // field readers give nullopt for it.
    reply.body = json::parse(body, nullptr, false);
    if (reply.body.is_discarded()) reply.problem = "the answer is not JSON";
    return reply;
}

std::optional<std::int64_t> integerField(const json& j, const char* name, std::int64_t low,
                                         std::int64_t high) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // Checked before the signed read, which would wrap: 18446744073709551615 would come out as -1
    // and pass a range that allows negatives.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high))
        return std::nullopt;
    const auto v = it->get<std::int64_t>();
    if (v < low || v > high) return std::nullopt;
    return v;
}

std::optional<std::string> stringField(const json& j, const char* name) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(name);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> boolField(const json& j, const char* name) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(name);
    if (it == j.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<LeaderboardResult> boardOf(const json& body) {
    if (!body.is_object()) return std::nullopt;
    auto rows = body.find("leaderboard");
    if (rows == body.end() || !rows->is_array()) return std::nullopt;
    LeaderboardResult result;
    // One bad row rejects the whole board rather than leaving a gap; an empty array gives a valid,
    // empty board.
    for (const json& row : *rows) {
        auto position = integerField(row, "position", 0, INT32_MAX);
        auto name = stringField(row, "displayName");
        auto value = integerField(row, "statValue", INT32_MIN, INT32_MAX);
        if (!position || !name || !value) return std::nullopt;
        result.leaderboard.push_back(LeaderboardEntry{static_cast<int>(*position), *name,
                                                      static_cast<std::int32_t>(*value)});
    }
    return result;
}

// The failure for a reply that is not a success, or nullopt for a usable success.
std::optional<Failure> failureOf(const std::string& method, const std::string& path,
                                 const Reply& reply) {
    if (reply.status == 0) return failure(method, path, 0, "", reply.problem);
    // Tested before the problem note, so a 502 with an HTML body is reported as HTTP 502 with the
    // fallback message, not as InvalidResponse.
    if (reply.status != 200) {
        const std::string code = stringField(reply.body, "code").value_or("");
        const std::string message =
            stringField(reply.body, "message").value_or("the service gave no reason");
        return failure(method, path, reply.status, code, message);
    }
    if (!reply.problem.empty())
        return failure(method, path, reply.status, kInvalidResponse, reply.problem);
    return std::nullopt;
}

Failure malformed(const std::string& method, const std::string& path, int status) {
    return failure(method, path, status, kInvalidResponse,
                   "the answer lacks the fields of this call");
}

}  // namespace backend::client
