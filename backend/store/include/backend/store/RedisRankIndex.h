#pragma once
// A rank index that several service instances share: one Redis sorted set per board, scored by
// value, with a member that orders equal values by the order in which they were reached, then
// by account (see member()). Redis keeps span counts in its skip lists, so a position and the
// rows from a position cost O(log n) whatever the size of the board.
//
// The database stays the record: entries are written after the database commits, and a board
// whose index is missing (a fresh or flushed Redis) is rebuilt from the database by whoever
// finds it missing. A board's index is complete only while its "ready" key exists; a rebuild
// holds a "building" key first, so writes that commit during the rebuild reach the index too,
// and sets "ready" only while that key is still its own: a write the index missed, or a Redis
// that lost its keys, meanwhile takes it away, and the board is rebuilt again.
// Every write is guarded (it applies only when the value is higher than the indexed one), so
// writes from several instances may arrive in any order and a rebuild may overlap them.
// Thread-safe (a pool of connections).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/service/Store.h"

struct redisReply;

namespace backend::store {

// A Redis address taken apart; the password is never logged.
struct RedisUrl {
    std::string user, password, host;
    int port = 6379;
    int database = 0;  // SELECTed after every connect when not 0
};

// redis://[[USER]:PASSWORD@]HOST[:PORT][/[DB]] (an IPv6 host in brackets); nullopt for anything
// else.
std::optional<RedisUrl> parseRedisUrl(const std::string& url);

struct RankEntry {
    std::int64_t accountId = 0;
    std::int32_t value = 0;
    std::int64_t reachedSeq = 0;  // smaller: reached earlier
    std::string name;             // the display name (written by rebuilds, read back)
};

// Rows of a board as the index holds them, with their players' names.
struct RankSlice {
    std::int64_t total = 0;       // entries on the board
    std::int64_t start = 0;       // the position of the first row
    std::vector<RankEntry> rows;  // reachedSeq is not read back
    bool namesComplete = true;    // false when a row's name is missing from the index
};

// The board rows of a slice, with the names it carries.
std::vector<service::BoardRow> boardRowsOf(const RankSlice& slice);

class RedisRankIndex {
public:
    // `uri` is redis://HOST:PORT; keys begin with `prefix`. Throws service::StoreError when
    // Redis cannot be reached.
    RedisRankIndex(const std::string& uri, std::string prefix, int connections);
    ~RedisRankIndex();
    RedisRankIndex(const RedisRankIndex&) = delete;
    RedisRankIndex& operator=(const RedisRankIndex&) = delete;

    // The member of an entry: the inverted reach order, then the inverted account, zero-padded
    // so that byte order is number order. ZREVRANGE lists equal scores by member from the
    // greatest down, so the smallest reach order (then the smallest account) comes first.
    static std::string member(std::int64_t reachedSeq, std::int64_t accountId);
    // The account of a member; 0 for a member this index did not write.
    static std::int64_t accountOf(const std::string& member);
    // The names hash's field of an account: the account part of its members.
    static std::string nameField(std::int64_t accountId);

    // Writes entries whose value is higher than the indexed one, while the board's index is
    // complete or being built; otherwise does nothing (a rebuild will read them).
    void put(const std::string& board, const std::vector<RankEntry>& entries);
    // A name change committed in the database as its `order`-th (increasing per account);
    // kept only while the board's index is complete or being built, and only over an earlier
    // change. The names hash lives and dies with the board's index.
    void putName(const std::string& board, std::int64_t accountId, std::int64_t order,
                 const std::string& name);
    // The names the rebuild of `claim` read, each written only where no change has written one
    // since the rebuild was claimed, and none once the claim no longer stands.
    void fillNames(const std::string& board, const std::string& claim,
                   const std::vector<RankEntry>& entries);
    // Claims the rebuild of a missing board index (clearing its names): the claim when this
    // caller is to rebuild it, nullopt when another rebuild holds it.
    std::optional<std::string> claimRebuild(const std::string& board);
    // Ends the rebuild of `claim`; with `complete`, the board's index is complete from now on,
    // but only while the claim still stands (see forget): false when it no longer did.
    bool finishRebuild(const std::string& board, const std::string& claim, bool complete);
    // Removes every key of the board's index.
    void drop(const std::string& board);
    // Marks the board's index incomplete, so that the next reader rebuilds it; a rebuild under
    // way then leaves it incomplete too, as it may have read the record before the missed write.
    void forget(const std::string& board);

    // The Redis of the index also keeps the rate-limit buckets all instances share: takes a
    // token from the bucket at `bucketKey` (`burst` at once, refilled over `periodMs`).
    // Returns 0 when allowed, otherwise the whole seconds until the next token.
    int takeToken(const std::string& bucketKey, int burst, std::int64_t periodMs,
                  std::int64_t nowMs);

    // At most `count` rows from `start`; nullopt while the board's index is not complete.
    std::optional<RankSlice> range(const std::string& board, std::int64_t start, int count);
    // At most `count` rows around the account, as service::windowStart places them (no rows
    // when the account is not on the board); nullopt while the board's index is not complete.
    std::optional<RankSlice> around(const std::string& board, std::int64_t accountId, int count);

    // The board reads for connections of a caller's own (an event loop's): the address, the
    // commands a fresh connection sends before any other (the read scripts loaded, as a
    // restarted Redis lacks them), each read as one command, and the reading of its answer:
    // nullopt while the board's index is not complete; throws service::StoreError on an
    // answer this index does not give (an error).
    const RedisUrl& address() const { return address_; }
    std::vector<std::vector<std::string>> readScriptLoads() const;
    std::vector<std::string> rangeCommand(const std::string& board, std::int64_t start,
                                          int count) const;
    std::vector<std::string> aroundCommand(const std::string& board, std::int64_t accountId,
                                           int count) const;
    static std::optional<RankSlice> sliceOf(const redisReply* reply);

    struct Connection;

private:
    class Connections;
    std::string key(const std::string& board, const char* part) const;

    RedisUrl address_;
    std::string prefix_;
    std::unique_ptr<Connections> pool_;
    // The hashes of the read scripts (a script's hash is that of its text, the same in every
    // Redis).
    std::string rangeHash_, aroundHash_;
};

}  // namespace backend::store
