#pragma once
// The leaderboard service: accounts by login identity, session tickets, display names, the
// best value of each statistic and its boards. Transport-neutral (the HTTP server and the
// in-process transport both call it) and storage-agnostic (it talks to a Store).
// Thread-safe as far as its Store is.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backend/service/LoopReads.h"
#include "backend/service/RateLimiter.h"
#include "backend/service/Store.h"

namespace backend::service {

struct ServiceConfig {
    std::chrono::seconds sessionLifetime{std::chrono::hours(24)};
    RateLimit loginPerAccount{10, std::chrono::minutes(1)};
    RateLimit loginPerAddress{60, std::chrono::minutes(1)};
    RateLimit writesPerAccount{60, std::chrono::minutes(1)};
    RateLimit writesPerAddress{600, std::chrono::minutes(1)};
    // Milliseconds since the epoch; the system clock when empty.
    std::function<std::int64_t()> clock;
};

struct Error {
    int httpStatus = 0;
    std::string code;
    std::string message;
    int retryAfterSeconds = 0;  // set with 429
};

template <class T>
struct Result {
    std::optional<T> value;
    std::optional<Error> error;
    bool ok() const { return value.has_value(); }
};

// Who is calling: the peer's address and the ticket it presents (empty when none).
struct Caller {
    std::string address;
    std::string ticket;
};

struct LoginReply {
    bool newlyCreated = false;
    std::string ticket;
    std::int64_t expiresInSeconds = 0;
};

struct NameReply {
    std::string displayName;
};

struct StatisticReply {
    std::string statisticName;
    std::int32_t best = 0;
};

struct BoardEntry {
    std::int64_t position = 0;
    std::string displayName;
    std::int32_t value = 0;
};

struct BoardReply {
    std::vector<BoardEntry> rows;
};

class Service {
public:
    Service(Store& store, ServiceConfig config = {});

    Result<LoginReply> login(const std::string& address, const std::string& deviceIdentity,
                             bool createAccount);
    Result<NameReply> updateDisplayName(const Caller& caller, const std::string& displayName);
    Result<StatisticReply> updateStatistic(const Caller& caller, const std::string& statistic,
                                           std::int64_t value);
    Result<BoardReply> leaderboard(const Caller& caller, const std::string& statistic,
                                   std::int64_t startPosition, std::int64_t maxResults);
    Result<BoardReply> leaderboardAround(const Caller& caller, const std::string& statistic,
                                         std::int64_t maxResults);
    // Whether the board calls may wait on the store's disk or network (logins and writes
    // always may).
    bool readsMayWait() const { return store_.readsMayWait(); }

    // The board calls above through an event loop's reads (from loopReads): `done` runs on
    // the loop's thread with the answer, or with nullopt when this path cannot give it (a
    // session the store must look up, an index that does not answer now): then make the call
    // above on a thread that may wait. `done` may run before these return.
    using BoardDone = std::function<void(std::optional<Result<BoardReply>>)>;
    void leaderboard(LoopReads& reads, const Caller& caller, const std::string& statistic,
                     std::int64_t startPosition, std::int64_t maxResults, BoardDone done);
    void leaderboardAround(LoopReads& reads, const Caller& caller, const std::string& statistic,
                           std::int64_t maxResults, BoardDone done);
    // The store's reads for an event loop; nullptr when it has none.
    std::unique_ptr<LoopReads> loopReads(boost::asio::io_context& loop) {
        return store_.loopReads(loop);
    }

private:
    std::int64_t now() const;
    // The hash a well-formed ticket is stored under; nullopt for anything that cannot be one.
    static std::optional<std::string> ticketHashOf(const Caller& caller);
    std::optional<Error> authenticate(const Caller& caller, AccountId& account);
    // The account of a session the store has at hand; `done` gets the answer (a refused
    // ticket) or nullopt (ask the blocking call) when there is none.
    std::optional<AccountId> knownCaller(const Caller& caller, const BoardDone& done);
    std::optional<Error> admitWrite(const Caller& caller, AccountId account);
    // A token from the bucket: the store's shared one, or this instance's own.
    int take(RateLimiter& local, const std::string& bucket, std::int64_t at);
    // The start position is checked too when given (a board from a position).
    static std::optional<Error> checkBoardRequest(const std::string& statistic,
                                                  std::int64_t maxResults,
                                                  std::int64_t startPosition = 0);

    Store& store_;
    ServiceConfig config_;
    RateLimiter loginPerAccount_;
    RateLimiter loginPerAddress_;
    RateLimiter writesPerAccount_;
    RateLimiter writesPerAddress_;
    std::atomic<std::int64_t> nextSweepMs_{0};
};

// Names and identities as the service accepts them.
bool isValidUtf8(const std::string& text);
// Code points of valid UTF-8.
std::size_t codePointCount(const std::string& text);
// The key under which names must be unique: the name under full Unicode case folding, so
// names that differ only in letter case (any script; "ß" and "SS" too) share a key. Every
// store keys names with this one function; text that is not UTF-8 comes back unchanged (such
// names are refused before they reach a store).
std::string nameKey(const std::string& name);
// A display name: 3 to 25 characters of valid UTF-8; no control, format, separator,
// private-use, unassigned or default-ignorable characters; at least one character that is
// neither a space (Unicode White_Space) nor a mark (spaces at either end stay part of the name).
bool isValidDisplayName(const std::string& name);

}  // namespace backend::service
