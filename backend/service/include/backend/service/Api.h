#pragma once
// Names shared by the service, its HTTP server and the game's transports: error codes and the
// bounds of what the service accepts. The endpoint paths live in the client interface.

#include <cstdint>

#include "backend/Endpoints.h"

namespace backend::api {

inline constexpr const char* kHighScore = "HighScore";

inline constexpr const char* kInvalidRequest = "InvalidRequest";
inline constexpr const char* kInvalidDeviceIdentity = "InvalidDeviceIdentity";
inline constexpr const char* kInvalidDisplayName = "InvalidDisplayName";
inline constexpr const char* kNameNotAvailable = "NameNotAvailable";
inline constexpr const char* kUnknownStatistic = "UnknownStatistic";
inline constexpr const char* kValueOutOfRange = "StatisticValueOutOfRange";
inline constexpr const char* kNotAuthenticated = "NotAuthenticated";
inline constexpr const char* kAccountNotFound = "AccountNotFound";
inline constexpr const char* kTooManyRequests = "TooManyRequests";
inline constexpr const char* kBodyTooLarge = "BodyTooLarge";
inline constexpr const char* kUnsupportedEncoding = "UnsupportedEncoding";
inline constexpr const char* kNotFound = "NotFound";
inline constexpr const char* kMethodNotAllowed = "MethodNotAllowed";
inline constexpr const char* kServiceUnavailable = "ServiceUnavailable";

inline constexpr int kMinNameLength = 3;   // characters (code points), inclusive
inline constexpr int kMaxNameLength = 25;  // inclusive
inline constexpr int kMaxIdentityBytes = 256;
inline constexpr std::int64_t kMinStatValue = 0;
inline constexpr std::int64_t kMaxStatValue = 100'000'000;
inline constexpr int kMaxBoardRows = 100;
inline constexpr int kTicketBytes = 32;  // 256 random bits

}  // namespace backend::api
