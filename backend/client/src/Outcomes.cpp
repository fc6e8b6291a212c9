#include "Outcomes.h"

#include "backend/service/Api.h"

namespace backend::client {

namespace {

// Percent-encodes all but unreserved characters, so a statistic name is one path segment.
std::string segment(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0xf];
        }
    }
    return out;
}

}  // namespace

std::string boardPath(const std::string& statistic) {
    return api::kLeaderboardsPrefix + segment(statistic);
}

std::string aroundPath(const std::string& statistic) {
    return boardPath(statistic) + api::kAroundMeSuffix;
}

Failure failure(const std::string& method, const std::string& endpoint, int httpStatus,
                const std::string& code, const std::string& message) {
    Failure f;
    f.apiEndpoint = endpoint;
    f.errorCode = code;
    f.httpStatus = httpStatus;
    f.report = method + " " + endpoint + ": ";
    if (httpStatus > 0) f.report += "HTTP " + std::to_string(httpStatus) + " ";
    if (!code.empty()) f.report += code + ": ";
    f.report += message;
    return f;
}

}  // namespace backend::client
