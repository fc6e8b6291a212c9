#pragma once
// What the service keeps, behind one interface: accounts, sessions, display names and the
// best value of each statistic per account, with ranks. The embedded store is a SQLite file;
// a store for several service instances implements the same calls on a shared database with
// a shared rank index. Every call that changes something is durable when it returns.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/service/RateLimiter.h"

namespace boost::asio {
class io_context;
}

namespace backend::service {

class LoopReads;

using AccountId = std::int64_t;

// The store could not do its work (disk, damage, lost connection). Never caused by the
// content of a request.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AccountLookup {
    AccountId id = 0;
    bool created = false;
};

enum class NameChange { Changed, Taken, NoAccount };

struct BoardRow {
    std::int64_t position = 0;  // 0 for the first place
    AccountId accountId = 0;
    std::string displayName;
    std::int32_t value = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // The account of a login identity; made when missing and `create` is set, nullopt when
    // missing otherwise.
    virtual std::optional<AccountLookup> findAccount(const std::string& loginIdentity, bool create,
                                                     std::int64_t nowMs) = 0;

    // Sessions are known only by the hash of their ticket.
    virtual void addSession(const std::string& ticketHash, AccountId account,
                            std::int64_t expiresAtMs) = 0;
    // The account of a session that has not expired at `nowMs`.
    virtual std::optional<AccountId> sessionAccount(const std::string& ticketHash,
                                                    std::int64_t nowMs) = 0;
    // As sessionAccount, when the answer is at hand without waiting on a disk or a network;
    // nullopt otherwise (ask sessionAccount).
    virtual std::optional<AccountId> knownSessionAccount(const std::string& ticketHash,
                                                         std::int64_t nowMs) {
        (void)ticketHash, (void)nowMs;
        return std::nullopt;
    }
    virtual void removeExpiredSessions(std::int64_t nowMs) = 0;

    // `nameKey` is the case-folded form that no two accounts may share.
    virtual NameChange setDisplayName(AccountId account, const std::string& name,
                                      const std::string& nameKey) = 0;

    // Keeps the higher of the stored best and `value`; the time a value was reached changes
    // only with a new best, and an earlier one ranks first among equal values. Returns the
    // best now stored.
    virtual std::int32_t submitBest(const std::string& statistic, AccountId account,
                                    std::int32_t value, std::int64_t nowMs) = 0;

    // At most `count` rows from position `start`.
    virtual std::vector<BoardRow> boardFrom(const std::string& statistic, std::int64_t start,
                                            int count) = 0;
    // At most `count` rows with the account as near their middle as the board allows;
    // empty when the account has no value.
    virtual std::vector<BoardRow> boardAround(const std::string& statistic, AccountId account,
                                              int count) = 0;

    // Takes a token from the rate-limit bucket `bucket` that every instance on this store
    // shares; nullopt when the store keeps no shared buckets (or cannot reach them now), and
    // the service counts on its own. Otherwise as RateLimiter::take.
    virtual std::optional<int> takeSharedToken(const std::string& bucket, const RateLimit& limit,
                                               std::int64_t nowMs) {
        (void)bucket, (void)limit, (void)nowMs;
        return std::nullopt;
    }

    // Whether the reads (sessions and boards) may wait on a disk or a network. A server runs
    // the calls that may wait away from the threads that serve its connections.
    virtual bool readsMayWait() const { return true; }
    // Board reads for the event loop `loop`, answered on its thread without blocking it; the
    // loop owns them and ends them before it ends. nullptr when the store has none.
    virtual std::unique_ptr<LoopReads> loopReads(boost::asio::io_context& loop);
};

// The first position of the `count` rows around `position` on a board of `total` rows: the
// player sits at index count / 2 unless an end of the board is nearer.
std::int64_t windowStart(std::int64_t position, std::int64_t total, int count);

}  // namespace backend::service
