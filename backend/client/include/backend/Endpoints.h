#pragma once
// The service's endpoint paths: the one place the transports, the server and the client of
// a program with no service (UnavailableBackendClient) read them from.

#include <string>
#include <string_view>

namespace backend::api {

inline constexpr const char* kLoginPath = "/v1/login";
inline constexpr const char* kDisplayNamePath = "/v1/display-name";
inline constexpr const char* kStatisticsPath = "/v1/statistics";
// The boards: kLeaderboardsPrefix + statistic, and that + kAroundMeSuffix.
inline constexpr const char* kLeaderboardsPrefix = "/v1/leaderboards/";
inline constexpr const char* kAroundMeSuffix = "/around-me";
inline constexpr const char* kHealthPath = "/v1/health";

// The board of a statistic, its name percent-encoded into one path segment (all but the
// unreserved characters), e.g. "/v1/leaderboards/HighScore".
inline std::string leaderboardPath(std::string_view statistic) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string path = kLeaderboardsPrefix;
    for (unsigned char c : statistic) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            path += static_cast<char>(c);
        } else {
            path += '%';
            path += kDigits[c >> 4];
            path += kDigits[c & 0xf];
        }
    }
    return path;
}

// The board around the logged-in player, e.g. "/v1/leaderboards/HighScore/around-me".
inline std::string aroundMePath(std::string_view statistic) {
    return leaderboardPath(statistic) + kAroundMeSuffix;
}

}  // namespace backend::api
