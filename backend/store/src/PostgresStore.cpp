/*
 * Keeps accounts, sessions and bests in PostgreSQL and, when a Redis address is configured,
 * mirrors the board ranks in a shared index. Calls borrow a pooled connection and run prepared
 * statements on it. Names and bests are committed to the database first and copied to the index
 * afterwards; a copy that fails marks the index for a rebuild instead of failing the call. Board
 * reads ask the index, rebuild it when it is incomplete, and fall back to SQL when that does not
 * help. Session lookups try a cache in memory before the database.
 */
#include "backend/store/PostgresStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

#include "Pool.h"
#include "RedisLoopReads.h"
#include "SessionCache.h"
#include "backend/service/Api.h"
#include "backend/service/Service.h"

namespace backend::store {

using service::AccountId;
using service::BoardRow;
using service::StoreError;

namespace {

// The names are unique by name_key, the case-folded form the service computes (the rule the
// SQLite store keeps too); NULL until the player picks a name. reached_seq orders the bests
// by when they were reached, across all instances: it comes from one sequence.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS accounts("
    " id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " login_identity TEXT NOT NULL UNIQUE,"
    " display_name TEXT NOT NULL DEFAULT '',"
    " name_key TEXT UNIQUE,"
    " created_at BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS sessions("
    " ticket_hash TEXT PRIMARY KEY,"
    " account_id BIGINT NOT NULL REFERENCES accounts(id),"
    " expires_at BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_at);"
    "CREATE SEQUENCE IF NOT EXISTS reached_order;"
    "CREATE TABLE IF NOT EXISTS bests("
    " statistic TEXT NOT NULL,"
    " account_id BIGINT NOT NULL REFERENCES accounts(id),"
    " value INTEGER NOT NULL,"
    " reached_seq BIGINT NOT NULL,"
    " reached_at BIGINT NOT NULL,"
    " PRIMARY KEY(statistic, account_id));"
    "CREATE INDEX IF NOT EXISTS bests_by_rank"
    " ON bests(statistic, value DESC, reached_seq, account_id);";

constexpr const char* kFindAccount = "SELECT id FROM accounts WHERE login_identity = $1";
// A conflict returns no row instead of an error, which is how findAccount learns that another
// caller made the account first.
constexpr const char* kInsertAccount =
    "INSERT INTO accounts(login_identity, created_at) VALUES($1, $2)"
    " ON CONFLICT (login_identity) DO NOTHING RETURNING id";
constexpr const char* kInsertSession =
    "INSERT INTO sessions(ticket_hash, account_id, expires_at) VALUES($1, $2, $3)";
// A session counts as expired at its very expiry time: with expires_at 1000 and now 1000 it is not
// found here, and kDeleteSessions removes it under the matching <= test.
constexpr const char* kFindSession =
    "SELECT account_id, expires_at FROM sessions WHERE ticket_hash = $1 AND expires_at > $2";
constexpr const char* kDeleteSessions = "DELETE FROM sessions WHERE expires_at <= $1";
// The order of a change comes from the sequence after the row is locked, so two changes of
// one account are numbered in the order they commit.
constexpr const char* kSetName =
    "UPDATE accounts SET display_name = $2, name_key = $3 WHERE id = $1"
    " RETURNING nextval('reached_order')";
// One statement: concurrent writers of one account serialise on its row, and only a higher
// value replaces the best (with a new place in the reach order).
constexpr const char* kUpsertBest =
    "INSERT INTO bests(statistic, account_id, value, reached_seq, reached_at)"
    " VALUES($1, $2, $3, nextval('reached_order'), $4)"
    " ON CONFLICT (statistic, account_id) DO UPDATE SET value = excluded.value,"
    " reached_seq = excluded.reached_seq, reached_at = excluded.reached_at"
    " WHERE excluded.value > bests.value RETURNING value, reached_seq";
constexpr const char* kBestOf = "SELECT value FROM bests WHERE statistic = $1 AND account_id = $2";
// Unsorted on purpose to spare a sort: the index orders the entries itself.
constexpr const char* kBoardEntries =
    "SELECT b.account_id, b.value, b.reached_seq, a.display_name FROM bests b"
    " JOIN accounts a ON a.id = b.account_id WHERE b.statistic = $1";
// $1 is one text parameter in array form, such as {3,7}. The rows come back in no promised order,
// so withNames looks them up by id.
constexpr const char* kNamesOf =
    "SELECT id, display_name FROM accounts WHERE id = ANY($1::bigint[])";
// The sort order is that of the bests_by_rank index. OFFSET still walks the rows it skips, so a
// page deep in the board costs more than one at the top.
constexpr const char* kRowsFrom =
    "SELECT b.account_id, b.value, a.display_name FROM bests b"
    " JOIN accounts a ON a.id = b.account_id WHERE b.statistic = $1"
    " ORDER BY b.value DESC, b.reached_seq, b.account_id OFFSET $2 LIMIT $3";
constexpr const char* kKeyOf =
    "SELECT value, reached_seq FROM bests WHERE statistic = $1 AND account_id = $2";
// Counts the rows ranked ahead, which is the zero-based position, and the whole board. With
// (value, reached_seq) rows (90,4), (80,2) and (80,7), the last has two rows ahead of it: position
// 2 of 3.
constexpr const char* kPositionOf =
    "SELECT count(*) FILTER (WHERE value > $2 OR (value = $2 AND (reached_seq < $3"
    " OR (reached_seq = $3 AND account_id < $4)))), count(*) FROM bests WHERE statistic = $1";

// Sessions one instance remembers (about 150 bytes each).
constexpr std::size_t kCachedSessions = 200000;

// The schema name is joined into SQL text, because an identifier cannot be bound as a parameter,
// so this check must come before any such use. Upper case is refused because PostgreSQL folds
// unquoted names to lower case, and at most 59 characters stay below its 63-byte limit, past which
// names are cut.
bool validSchema(const std::string& s) {
    return !s.empty() && s.size() < 60 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

// One result of a statement.
class Result {
public:
    // Takes ownership of the libpq result, which may be null: PQclear accepts null, and check()
    // treats a null result as a failure.
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    // The source is left null, so that the result is cleared once only.
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const { return PQntuples(r_); }
    std::int64_t affected() const {
        const char* n = PQcmdTuples(r_);
        return n && *n ? std::stoll(n) : 0;
    }
    bool isNull(int row, int column) const { return PQgetisnull(r_, row, column); }
    // An SQL NULL reads as an empty string here; isNull tells the two apart.
    std::string text(int row, int column) const {
        return std::string(PQgetvalue(r_, row, column),
                           static_cast<std::size_t>(PQgetlength(r_, row, column)));
    }
    const PGresult* get() const { return r_; }
    std::int64_t integer(int row, int column) const {
        // Without this test a NULL would reach stoll as an empty string and leave as
        // std::invalid_argument, which handlers of StoreError do not catch.
        if (isNull(row, column)) throw StoreError("PostgreSQL: an unexpected NULL");
        return std::stoll(PQgetvalue(r_, row, column));
    }

private:
    PGresult* r_;
};

// A unique or other constraint refused the change.
class ConstraintError : public StoreError {
public:
    using StoreError::StoreError;
};

// One database session with the state tied to it: the search path, the prepared statements and
// whether a transaction is open. Only the thread that holds its lease may use it.
class PostgresStore::Connection {
public:
    Connection(const std::string& uri, const std::string& schema)
        : conn_(PQconnectdb(uri.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // The message is copied before PQfinish frees the connection that holds it. PQfinish
            // is needed here even after a failed connect, as the destructor does not run when the
            // constructor throws.
            const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            throw StoreError("cannot connect to PostgreSQL: " + message);
        }
        // "already exists, skipping" and the like are not worth a line on stderr.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        schema_ = schema;
        setSearchPath();
    }
    ~Connection() { PQfinish(conn_); }

    // Runs a statement with its parameters bound (text form); prepared once per connection.
    Result run(const char* sql, const std::vector<std::string>& params = {}) {
        // Must come before preparedName: a reconnect forgets the prepared statements, and a name
        // looked up earlier would not exist on the new session.
        ensureConnected();
        const std::string& name = preparedName(sql, static_cast<int>(params.size()));
        // These pointers refer to the strings in params, which outlive the call. No parameter can
        // be sent as NULL this way.
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        Result r(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                nullptr, nullptr, 0));
        check(r, sql);
        return r;
    }
    // Runs commands that take no parameters (transaction control, the schema).
    void exec(const char* sql) {
        ensureConnected();
        // PQexec accepts several commands in one string, which kSchema needs and a prepared
        // statement does not allow.
        Result r(PQexec(conn_, sql));
        check(r, sql);
    }
    PGconn* raw() { return conn_; }

    // A transaction lives on one session: once it is open, a lost connection fails it
    // rather than the rest of it running on a fresh session.
    void begin(const char* sql) {
        // The flag is set only once BEGIN has succeeded, so BEGIN itself may still reconnect a
        // lost session.
        exec(sql);
        inTransaction_ = true;
    }
    void commit() {
        // When COMMIT throws, the flag stays set and the Transaction's destructor clears it
        // through rollback().
        exec("COMMIT");
        inTransaction_ = false;
    }
    // A lost session has already rolled back on the server's side.
    void rollback() {
        // Cleared first, whatever happens to the ROLLBACK: otherwise a lost connection would be
        // refused a reconnect for good.
        inTransaction_ = false;
        if (PQstatus(conn_) == CONNECTION_OK) exec("ROLLBACK");
    }

private:
    // Reconnects between transactions only.
    void ensureConnected() {
        // PQstatus tells what libpq saw last and does not probe the server. A statement that meets
        // a dropped connection therefore fails, and the next one outside a transaction reconnects.
        if (PQstatus(conn_) == CONNECTION_OK) return;
        if (inTransaction_)
            throw StoreError("PostgreSQL: the connection was lost inside a transaction");
        reconnect();
    }
    // The name of the statement prepared from this text, preparing it on first use. Keyed
    // by the text itself, so equal texts share one statement wherever they are stored.
    const std::string& preparedName(const char* sql, int parameters) {
        const auto found = prepared_.find(std::string_view(sql));
        if (found != prepared_.end()) return found->second;
        // The count makes names unique within the session (s0, s1, ...), because entries are only
        // removed all together, by reconnect().
        std::string name = "s" + std::to_string(prepared_.size());
        Result p(PQprepare(conn_, name.c_str(), sql, parameters, nullptr));
        // Checked before the entry is stored, so that a statement that failed to prepare is tried
        // again at its next use.
        check(p, sql);
        return prepared_.emplace(sql, std::move(name)).first->second;
    }
    void setSearchPath() {
        // The schema name is checked to be a plain identifier before it gets here.
        Result r(PQexec(conn_, ("SET search_path TO " + schema_).c_str()));
        check(r, "SET search_path");
    }
    void reconnect() {
        // PQreset opens a new session with the same parameters. Prepared statements and the search
        // path belong to the old session, so the names are forgotten and the path is set again.
        PQreset(conn_);
        prepared_.clear();
        if (PQstatus(conn_) != CONNECTION_OK)
            throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(conn_));
        setSearchPath();
    }
    void check(const Result& r, const char* what) {
        const PGresult* raw = r.get();
        const ExecStatusType status = PQresultStatus(raw);
        // COPY_IN is a success too: seed() starts its COPY through exec().
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_COPY_IN)
            return;
        // SQLSTATE class 23 covers integrity violations, such as 23505 for a duplicate key. The
        // field is null when the error did not come from the server, as with a lost connection,
        // and that stays a plain StoreError.
        const char* state = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
        // The statement is cut to 40 characters, enough to recognise it.
        const std::string message = std::string("PostgreSQL (") + std::string(what).substr(0, 40) +
                                    "...): " + PQerrorMessage(conn_);
        if (state && std::strncmp(state, "23", 2) == 0) throw ConstraintError(message);
        throw StoreError(message);
    }
    PGconn* conn_;
    std::string schema_;
    bool inTransaction_ = false;
    std::map<std::string, std::string, std::less<>> prepared_;  // text -> statement name
};

class PostgresStore::Connections : public Pool<Connection> {
public:
    using Pool<Connection>::Pool;
};

// Holds a transaction open on a connection; rolls it back unless committed.
class PostgresStore::Transaction {
public:
    // Declare a Transaction after the lease it uses: locals are destroyed in reverse order, so the
    // rollback runs before the connection goes back to the pool. When BEGIN throws, no destructor
    // runs and nothing is rolled back.
    Transaction(PostgresStore::Connection& c, const char* begin) : c_(c) { c_.begin(begin); }
    ~Transaction() {
        if (!done_) {
            // A destructor must not throw, above all while another exception is already unwinding
            // the stack.
            try {
                c_.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        c_.commit();
        // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
        done_ = true;
    }

private:
    PostgresStore::Connection& c_;
    bool done_ = false;
};

PostgresStore::PostgresStore(PostgresOptions options)
    : options_(std::move(options)), sessions_(std::make_unique<SessionCache>(kCachedSessions)) {
    if (!validSchema(options_.schema))
        throw StoreError("a schema name is lower-case letters, digits and '_'");
    {
        // The schema first, on a connection of its own: the pool's connections look in it.
        // Instances that start together take turns.
        Connection setup(options_.uri, "public");
        Transaction t(setup, "BEGIN");
        // IF NOT EXISTS alone does not keep two sessions from colliding when they create the same
        // object at once. The lock is keyed by the schema name and is released by the end of the
        // transaction.
        setup.run("SELECT pg_advisory_xact_lock(hashtext($1))", {options_.schema});
        setup.exec(("CREATE SCHEMA IF NOT EXISTS " + options_.schema).c_str());
        // kSchema names its tables without a schema, so this decides where they are created. LOCAL
        // limits the setting to this transaction.
        setup.exec(("SET LOCAL search_path TO " + options_.schema).c_str());
        setup.exec(kSchema);
        t.commit();
    }
    // At least one connection is made, because take() on an empty pool would wait forever. The
    // pool opens all of them here, so a connection that cannot be made fails the constructor.
    pool_ = std::make_unique<Connections>(std::max(1, options_.connections), [this] {
        return std::make_unique<Connection>(options_.uri, options_.schema);
    });
    if (!options_.redisUri.empty()) {
        index_ = std::make_unique<RedisRankIndex>(
            options_.redisUri,
            "vantor:" + options_.schema + ":board:", std::max(1, options_.connections));
        // Needs pool_, from which the entries are read. A false result is no error: board reads
        // try again or ask PostgreSQL.
        rebuildIndex(api::kHighScore);
    } else {
        note(
            "no rank index configured (--redis): ranks come from PostgreSQL queries, correct "
            "but slower as the board grows");
    }
}

PostgresStore::~PostgresStore() = default;

void PostgresStore::dropEverything() {
    auto c = pool_->take();
    c->exec(("DROP SCHEMA IF EXISTS " + options_.schema + " CASCADE").c_str());
    // The index lies in Redis, where dropping the schema does not reach it.
    if (index_) index_->drop(api::kHighScore);
}

void PostgresStore::note(const std::string& line) {
    if (options_.log) options_.log(line);
}

std::optional<service::AccountLookup> PostgresStore::findAccount(const std::string& loginIdentity,
                                                                 bool create, std::int64_t nowMs) {
    auto c = pool_->take();
    Result found = c->run(kFindAccount, {loginIdentity});
    // The second member is true only for the caller whose INSERT made the row.
    if (found.rows() > 0) return service::AccountLookup{found.integer(0, 0), false};
    if (!create) return std::nullopt;
    // No transaction is open, so each statement commits by itself and the read after a conflict
    // sees the row the other caller committed.
    Result made = c->run(kInsertAccount, {loginIdentity, std::to_string(nowMs)});
    if (made.rows() > 0) return service::AccountLookup{made.integer(0, 0), true};
    // Another instance made it in the meantime.
    Result again = c->run(kFindAccount, {loginIdentity});
    if (again.rows() == 0) throw StoreError("an account vanished");
    return service::AccountLookup{again.integer(0, 0), false};
}

void PostgresStore::addSession(const std::string& ticketHash, AccountId account,
                               std::int64_t expiresAtMs) {
    {
        auto c = pool_->take();
        c->run(kInsertSession, {ticketHash, std::to_string(account), std::to_string(expiresAtMs)});
    }
    // Cached only after the INSERT has succeeded, so that a failed one leaves no session that this
    // process alone would accept.
    sessions_->keep(ticketHash, account, expiresAtMs, 0);
}

std::optional<AccountId> PostgresStore::sessionAccount(const std::string& ticketHash,
                                                       std::int64_t nowMs) {
    if (auto cached = sessions_->find(ticketHash, nowMs)) return *cached;
    // Unknown tickets are not cached: a guess costs a lookup, and the cache holds only real
    // sessions.
    auto c = pool_->take();
    Result r = c->run(kFindSession, {ticketHash, std::to_string(nowMs)});
    if (r.rows() == 0) return std::nullopt;
    // The expiry is cached along with the account, since a cached ticket no longer passes the
    // expires_at test in SQL.
    sessions_->keep(ticketHash, r.integer(0, 0), r.integer(0, 1), nowMs);
    return r.integer(0, 0);
}

// Asks the cache alone and so never waits for the database. nullopt means unknown to this
// instance, not invalid: a session added by another instance is found here only after
// sessionAccount has read it.
std::optional<AccountId> PostgresStore::knownSessionAccount(const std::string& ticketHash,
                                                            std::int64_t nowMs) {
    return sessions_->find(ticketHash, nowMs);
}

std::unique_ptr<service::LoopReads> PostgresStore::loopReads(boost::asio::io_context& loop) {
    // Without an index there is nothing to read from an event loop, and null tells the caller so.
    if (!index_) return nullptr;
    return std::make_unique<RedisLoopReads>(loop, *index_);
}

void PostgresStore::removeExpiredSessions(std::int64_t nowMs) {
    auto c = pool_->take();
    c->run(kDeleteSessions, {std::to_string(nowMs)});
}

service::NameChange PostgresStore::setDisplayName(AccountId account, const std::string& name,
                                                  const std::string& nameKey) {
    std::int64_t order = 0;
    // The lease ends with this block, so the connection is back in the pool before Redis is asked.
    // Only a constraint violation, here the unique name_key, becomes Taken; other failures reach
    // the caller.
    try {
        auto c = pool_->take();
        Result r = c->run(kSetName, {std::to_string(account), name, nameKey});
        if (r.rows() == 0) return service::NameChange::NoAccount;
        order = r.integer(0, 0);
    } catch (const ConstraintError&) {
        return service::NameChange::Taken;
    }
    // Committed: the index's copy of the name follows.
    if (index_) {
        // The name is already committed, so a failure of the index must not make the call look
        // failed.
        try {
            index_->putName(api::kHighScore, account, order, name);
        } catch (const StoreError& e) {
            forgetIndex(api::kHighScore, e);
        }
    }
    return service::NameChange::Changed;
}

void PostgresStore::forgetIndex(const std::string& statistic, const StoreError& why) {
    note(std::string("the rank index missed a change (") + why.what() + "); it will be rebuilt");
    // A failure is swallowed because the change is in the database and the caller's own call has
    // succeeded.
    try {
        index_->forget(statistic);
    } catch (const StoreError&) {
    }
}

std::int32_t PostgresStore::submitBest(const std::string& statistic, AccountId account,
                                       std::int32_t value, std::int64_t nowMs) {
    // Set only when the best was raised. With 500 stored, a score of 400 or 500 returns no row:
    // the stored 500 is read and returned, the index is left alone, and an equal score keeps its
    // earlier place in the reach order.
    std::optional<RankEntry> entry;
    std::int32_t best = value;
    {
        auto c = pool_->take();
        Result r = c->run(kUpsertBest, {statistic, std::to_string(account), std::to_string(value),
                                        std::to_string(nowMs)});
        if (r.rows() > 0) {
            entry = RankEntry{account, value, r.integer(0, 1)};
        } else {
            Result kept = c->run(kBestOf, {statistic, std::to_string(account)});
            if (kept.rows() == 0) throw StoreError("a best vanished");
            best = static_cast<std::int32_t>(kept.integer(0, 0));
        }
    }
    // Committed: only now does the shared index show it.
    if (entry && index_) {
        try {
            index_->put(statistic, {*entry});
        } catch (const StoreError& e) {
            forgetIndex(statistic, e);
        }
    }
    return best;
}

// nullopt means that no shared answer exists and the caller has to count by itself, unlike 0,
// which means allowed. The schema in the key keeps services with different schemas on one Redis
// from sharing buckets.
std::optional<int> PostgresStore::takeSharedToken(const std::string& bucket,
                                                  const service::RateLimit& limit,
                                                  std::int64_t nowMs) {
    if (!index_) return std::nullopt;
    try {
        return index_->takeToken("vantor:" + options_.schema + ":limit:" + bucket, limit.burst,
                                 limit.period.count(), nowMs);
    } catch (const StoreError& e) {
        note(std::string("the shared rate limits failed (") + e.what() +
             "); this instance counts on its own");
        return std::nullopt;
    }
}

// Returns true only when this call completed the index; false when another rebuild holds the claim
// or this one lost it.
bool PostgresStore::rebuildIndex(const std::string& statistic) {
    // The claim must come before the database read: from then on, new bests are written to the
    // index as well, so one committed after the read is not lost.
    const std::optional<std::string> claim = index_->claimRebuild(statistic);
    if (!claim) return false;
    std::vector<RankEntry> entries;
    {
        auto c = pool_->take();
        Result r = c->run(kBoardEntries, {statistic});
        entries.reserve(static_cast<std::size_t>(r.rows()));
        for (int i = 0; i < r.rows(); ++i)
            entries.push_back(RankEntry{r.integer(i, 0), static_cast<std::int32_t>(r.integer(i, 1)),
                                        r.integer(i, 2), r.text(i, 3)});
    }
    try {
        constexpr std::size_t kBatch = 2000;
        // Batches bound the size of each request: 4500 entries go as 2000, 2000 and 500. An empty
        // board skips the loop but is still marked complete below, so it is not rebuilt at each
        // read.
        for (std::size_t i = 0; i < entries.size(); i += kBatch) {
            const auto from = entries.begin() + static_cast<std::ptrdiff_t>(i);
            const auto to =
                entries.begin() + static_cast<std::ptrdiff_t>(std::min(entries.size(), i + kBatch));
            const std::vector<RankEntry> batch(from, to);
            // Cannot undo a newer best written meanwhile, because put() applies only higher
            // values.
            index_->put(statistic, batch);
            index_->fillNames(statistic, *claim, batch);
        }
    } catch (const StoreError&) {
        // Gives up the claim without marking the index complete, so that a later reader can start
        // over.
        index_->finishRebuild(statistic, *claim, false);
        throw;
    }
    if (!index_->finishRebuild(statistic, *claim, true)) {
        note("the rank index of " + statistic +
             " missed a change while it was rebuilt; it will be rebuilt again");
        return false;
    }
    note("rebuilt the rank index of " + statistic +
         " from PostgreSQL: " + std::to_string(entries.size()) + " players");
    return true;
}

std::vector<BoardRow> PostgresStore::rowsOf(const std::string& statistic,
                                            const RankSlice& slice) {
    // One missing name is enough to read the names of all the rows from the database.
    if (!slice.namesComplete) return withNames(statistic, slice.start, slice.rows);
    return boardRowsOf(slice);
}

std::vector<BoardRow> PostgresStore::withNames(const std::string& statistic, std::int64_t start,
                                               const std::vector<RankEntry>& entries) {
    (void)statistic;
    std::vector<BoardRow> rows;
    if (entries.empty()) return rows;
    // Builds the array text for kNamesOf: accounts 3 and 7 give {3,7}. The size test is false only
    // while the text is the lone brace, so the first id gets no comma.
    std::string ids = "{";
    for (const RankEntry& e : entries)
        ids += (ids.size() > 1 ? "," : "") + std::to_string(e.accountId);
    ids += "}";
    std::unordered_map<AccountId, std::string> names;
    {
        auto c = pool_->take();
        Result r = c->run(kNamesOf, {ids});
        for (int i = 0; i < r.rows(); ++i) names[r.integer(i, 0)] = r.text(i, 1);
    }
    // Rows keep the order of the entries and are numbered from start: three entries from 40 become
    // 40, 41 and 42. An account without a row in the answer gets an empty name.
    std::int64_t position = start;
    for (const RankEntry& e : entries)
        rows.push_back(BoardRow{position++, e.accountId, names[e.accountId], e.value});
    return rows;
}

std::vector<BoardRow> PostgresStore::boardFrom(const std::string& statistic, std::int64_t start,
                                               int count) {
    if (index_) {
        try {
            // The second attempt reads what a rebuild in the first has completed. If the index is
            // incomplete again, or the rebuild was not completed here, the query below answers, so
            // a read never waits for another instance.
            for (int attempt = 0; attempt < 2; ++attempt) {
                if (auto slice = index_->range(statistic, start, count))
                    return rowsOf(statistic, *slice);
                if (!rebuildIndex(statistic)) break;  // another instance is rebuilding it
            }
        } catch (const StoreError& e) {
            note(std::string("the rank index failed (") + e.what() + "); asking PostgreSQL");
        }
    }
    return queryFrom(statistic, start, count);
}

std::vector<BoardRow> PostgresStore::boardAround(const std::string& statistic, AccountId account,
                                                 int count) {
    if (index_) {
        try {
            for (int attempt = 0; attempt < 2; ++attempt) {
                // An account that is not on the board gives a slice without rows. That is an
                // answer, not nullopt, so it causes neither a rebuild nor a query.
                if (auto slice = index_->around(statistic, account, count))
                    return rowsOf(statistic, *slice);
                if (!rebuildIndex(statistic)) break;
            }
        } catch (const StoreError& e) {
            note(std::string("the rank index failed (") + e.what() + "); asking PostgreSQL");
        }
    }
    return queryAround(statistic, account, count);
}

std::vector<BoardRow> PostgresStore::queryFrom(const std::string& statistic, std::int64_t start,
                                               int count) {
    auto c = pool_->take();
    // The rows carry no position of their own; it is start plus the row's index in the result.
    Result r = c->run(kRowsFrom, {statistic, std::to_string(start), std::to_string(count)});
    std::vector<BoardRow> rows;
    for (int i = 0; i < r.rows(); ++i)
        rows.push_back(BoardRow{start + i, r.integer(i, 0), r.text(i, 2),
                                static_cast<std::int32_t>(r.integer(i, 1))});
    return rows;
}

std::vector<BoardRow> PostgresStore::queryAround(const std::string& statistic, AccountId account,
                                                 int count) {
    auto c = pool_->take();
    // One snapshot for the position and the rows.
    Transaction t(*c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    const std::string id = std::to_string(account);
    Result key = c->run(kKeyOf, {statistic, id});
    // Returning here leaves the transaction to its destructor, which rolls it back; nothing was
    // written.
    if (key.rows() == 0) return {};
    // The value and reach order go back as the text they arrived in. Position and total come from
    // one statement, and the window is placed from both.
    Result at = c->run(kPositionOf, {statistic, key.text(0, 0), key.text(0, 1), id});
    const std::int64_t start = service::windowStart(at.integer(0, 0), at.integer(0, 1), count);
    Result r = c->run(kRowsFrom, {statistic, std::to_string(start), std::to_string(count)});
    std::vector<BoardRow> rows;
    for (int i = 0; i < r.rows(); ++i)
        rows.push_back(BoardRow{start + i, r.integer(i, 0), r.text(i, 2),
                                static_cast<std::int32_t>(r.integer(i, 1))});
    t.commit();
    return rows;
}

void PostgresStore::seed(const std::vector<service::SeedPlayer>& players, std::int64_t nowMs) {
    {
        auto c = pool_->take();
        Transaction t(*c, "BEGIN");
        // The list goes into a temporary table first, so that the real tables are filled by two
        // set-based statements. ON COMMIT DROP leaves nothing behind on the pooled connection, and
        // ord keeps the list order, which a table does not.
        c->exec(
            "CREATE TEMP TABLE seed_in(ord BIGINT, login_identity TEXT, display_name TEXT,"
            " name_key TEXT, value INTEGER) ON COMMIT DROP");
        // From here the session accepts only copy data, until PQputCopyEnd is sent and the results
        // are drained.
        c->exec("COPY seed_in FROM STDIN");
        // COPY's text form: tabs between fields, \N for NULL, backslash escapes.
        const auto field = [](std::string& line, const std::string& v) {
            // A tab in a name becomes a backslash and the letter t, and a backslash is doubled; a
            // raw tab or line break would be read as the end of a field or row.
            for (char ch : v) {
                if (ch == '\\' || ch == '\t' || ch == '\n' || ch == '\r') line += '\\';
                line += ch == '\t' ? 't' : ch == '\n' ? 'n' : ch == '\r' ? 'r' : ch;
            }
        };
        std::string chunk;
        for (std::size_t i = 0; i < players.size(); ++i) {
            const service::SeedPlayer& p = players[i];
            chunk += std::to_string(i) + '\t';
            field(chunk, p.loginIdentity);
            chunk += '\t';
            field(chunk, p.displayName);
            chunk += '\t';
            // A player without a name gets a NULL key, as the unique column admits many NULLs but
            // only one empty string.
            if (p.displayName.empty())
                chunk += "\\N";
            else
                field(chunk, service::nameKey(p.displayName));
            chunk += '\t' + std::to_string(p.value) + '\n';
            // Sends the rows in pieces of a little over 1 MiB, so that memory stays bounded and
            // the size fits PQputCopyData's int. The last row flushes what remains.
            if (chunk.size() > (1 << 20) || i + 1 == players.size()) {
                if (PQputCopyData(c->raw(), chunk.data(), static_cast<int>(chunk.size())) != 1)
                    throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(c->raw()));
                chunk.clear();
            }
        }
        if (PQputCopyEnd(c->raw(), nullptr) != 1)
            throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(c->raw()));
        // libpq needs the results read until null before the next command. Rows the server refused
        // are reported here, not by PQputCopyData.
        while (PGresult* raw = PQgetResult(c->raw())) {
            Result r(raw);
            if (PQresultStatus(raw) != PGRES_COMMAND_OK)
                throw StoreError(std::string("PostgreSQL: ") + PQerrorMessage(c->raw()));
        }
        // Plain inserts: a login identity or name key that is already taken fails the whole
        // seeding, and the transaction takes everything back.
        c->run(
            "INSERT INTO accounts(login_identity, display_name, name_key, created_at)"
            " SELECT login_identity, display_name, name_key, $1 FROM seed_in ORDER BY ord",
            {std::to_string(nowMs)});
        // The seeded players take the next places in the reach order, in list order.
        const std::int64_t base = c->run("SELECT nextval('reached_order')").integer(0, 0);
        const std::string n = std::to_string(players.size());
        // With base 101 and 3 players, the bests take 101, 102 and 103, the sequence is set to 104
        // and the next nextval gives 105. The gap does no harm, as only the order counts.
        c->run("SELECT setval('reached_order', $1::bigint + $2::bigint)",
               {std::to_string(base), n});
        // The join on the login identity finds the ids that the accounts were given just above.
        c->run(
            "INSERT INTO bests(statistic, account_id, value, reached_seq, reached_at)"
            " SELECT $1, a.id, s.value, $2::bigint + s.ord, $3 FROM seed_in s"
            " JOIN accounts a ON a.login_identity = s.login_identity",
            {std::string(api::kHighScore), std::to_string(base), std::to_string(nowMs)});
        // Commit and the end of this block both come before the rebuild: it reads through another
        // lease, which would not see uncommitted rows and, with a pool of one connection, would
        // wait forever.
        t.commit();
    }
    if (index_) {
        // The seeded bests bypassed put(), so an index that counts as complete lacks them. It has
        // to be marked incomplete before a rebuild can be claimed.
        index_->forget(api::kHighScore);
        rebuildIndex(api::kHighScore);
    }
}

}  // namespace backend::store
