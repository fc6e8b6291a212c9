#pragma once
// The store for several service instances: PostgreSQL is the record, shared by all of them,
// and a Redis sorted set per board is the shared rank index (RedisRankIndex), written after
// each commit and rebuilt from PostgreSQL when it is missing. Without Redis the ranks come
// from queries on PostgreSQL: correct, but a position is a count over an index, which grows
// with the board. Every statement binds its parameters; every change is one statement or one
// transaction, so a record is whole or absent. Thread-safe (a pool of connections).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/service/SeedPlayer.h"
#include "backend/service/Store.h"
#include "backend/store/RedisRankIndex.h"

namespace backend::store {

class SessionCache;

struct PostgresOptions {
    // A libpq connection string or URI, e.g. postgresql://user@host:5432/vantor.
    std::string uri;
    // The schema that holds the tables (made when missing); letters, digits and '_'. The rank
    // index's keys carry it too, so that several boards can share one Redis.
    std::string schema = "vantor";
    // redis://HOST:PORT of the rank index; empty: ranks from PostgreSQL queries.
    std::string redisUri;
    int connections = 8;
    // Where notices go (the fallback to PostgreSQL ranks, a lost rank index); none when empty.
    std::function<void(const std::string&)> log;
};

class PostgresStore final : public service::Store {
public:
    // Connects, makes the schema when missing and rebuilds a missing rank index. Throws
    // service::StoreError when PostgreSQL or Redis cannot be reached.
    explicit PostgresStore(PostgresOptions options);
    ~PostgresStore() override;
    PostgresStore(const PostgresStore&) = delete;
    PostgresStore& operator=(const PostgresStore&) = delete;

    std::optional<service::AccountLookup> findAccount(const std::string& loginIdentity, bool create,
                                                      std::int64_t nowMs) override;
    void addSession(const std::string& ticketHash, service::AccountId account,
                    std::int64_t expiresAtMs) override;
    std::optional<service::AccountId> sessionAccount(const std::string& ticketHash,
                                                     std::int64_t nowMs) override;
    // Sessions this instance has cached (see sessionAccount).
    std::optional<service::AccountId> knownSessionAccount(const std::string& ticketHash,
                                                          std::int64_t nowMs) override;
    void removeExpiredSessions(std::int64_t nowMs) override;
    service::NameChange setDisplayName(service::AccountId account, const std::string& name,
                                       const std::string& nameKey) override;
    std::int32_t submitBest(const std::string& statistic, service::AccountId account,
                            std::int32_t value, std::int64_t nowMs) override;
    std::vector<service::BoardRow> boardFrom(const std::string& statistic, std::int64_t start,
                                             int count) override;
    std::vector<service::BoardRow> boardAround(const std::string& statistic,
                                               service::AccountId account, int count) override;
    // With Redis: the buckets live there, shared by every instance.
    std::optional<int> takeSharedToken(const std::string& bucket, const service::RateLimit& limit,
                                       std::int64_t nowMs) override;

    // As SqliteStore::seed: players with a best "HighScore", in one transaction, reaching
    // their values in list order; the rank index is rebuilt after it.
    void seed(const std::vector<service::SeedPlayer>& players, std::int64_t nowMs);
    // Removes the schema with everything in it and the index of HighScore (benchmarks).
    void dropEverything();
    // With Redis: the board reads go to the index over a connection of the loop's own.
    std::unique_ptr<service::LoopReads> loopReads(boost::asio::io_context& loop) override;
    // Whether ranks come from the shared index.
    bool hasRankIndex() const { return index_ != nullptr; }

private:
    class Connection;
    class Connections;
    class Transaction;

    // Rebuilds the board's index from PostgreSQL when it is missing and no other instance is
    // rebuilding it; false when the index still is not complete.
    bool rebuildIndex(const std::string& statistic);
    // The rows of a slice with the names it carries; from PostgreSQL for a slice whose names
    // the index lacks.
    std::vector<service::BoardRow> rowsOf(const std::string& statistic, const RankSlice& slice);
    std::vector<service::BoardRow> withNames(const std::string& statistic, std::int64_t start,
                                             const std::vector<RankEntry>& entries);
    std::vector<service::BoardRow> queryFrom(const std::string& statistic, std::int64_t start,
                                             int count);
    std::vector<service::BoardRow> queryAround(const std::string& statistic,
                                               service::AccountId account, int count);
    void note(const std::string& line);
    // After a write the index missed: marks it incomplete, so the next reader rebuilds it.
    void forgetIndex(const std::string& statistic, const service::StoreError& why);

    PostgresOptions options_;
    std::unique_ptr<Connections> pool_;
    std::unique_ptr<RedisRankIndex> index_;
    std::unique_ptr<SessionCache> sessions_;
};

}  // namespace backend::store
