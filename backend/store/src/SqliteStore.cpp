/*
 * Keeps accounts, sessions, names and best scores in a SQLite file, with in-memory copies that
 * answer the session and board reads. Opening checks that the file belongs here, upgrades it if
 * needed and loads the copies. Writers take writeMutex_ for the database work and then, when a
 * copy must change, memoryMutex_ exclusively, so memory follows a successful write. Session and
 * board reads take memoryMutex_ shared and run no SQL, so they don't wait for a commit to reach
 * the disk. Concurrent scores are gathered into one transaction. Failures surface as StoreError,
 * or as a result value where a name is refused.
 */
#include "backend/store/SqliteStore.h"

#include <sqlite3.h>

#include <limits>
#include <utility>
#include <unordered_set>

#include "backend/service/Api.h"
#include "backend/service/Service.h"

namespace backend::store {

using service::AccountId;
using service::BoardRow;
using service::StoreError;

namespace {

// Marks the file as this service's ("VLBD"); see PRAGMA application_id.
constexpr int kApplicationId = 0x564C4244;
// 2: name keys under full Unicode case folding (1 folded ASCII letters only; a file of
// version 1 is re-keyed when it is opened).
constexpr int kSchemaVersion = 2;
constexpr int kAsciiKeysVersion = 1;

// Runs on each open, hence IF NOT EXISTS throughout. accounts.id is an INTEGER PRIMARY KEY, which
// SQLite makes the rowid, so sqlite3_last_insert_rowid gives the new account's id. name_key is
// UNIQUE but nullable: SQLite lets many rows hold NULL there, so accounts without a name don't
// collide.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS accounts("
    " id INTEGER PRIMARY KEY,"
    " login_identity TEXT NOT NULL UNIQUE,"
    " display_name TEXT NOT NULL DEFAULT '',"
    " name_key TEXT UNIQUE,"
    " created_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS sessions("
    " ticket_hash TEXT PRIMARY KEY,"
    " account_id INTEGER NOT NULL REFERENCES accounts(id),"
    " expires_at INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_at);"
    "CREATE TABLE IF NOT EXISTS bests("
    " statistic TEXT NOT NULL,"
    " account_id INTEGER NOT NULL REFERENCES accounts(id),"
    " value INTEGER NOT NULL,"
    " reached_seq INTEGER NOT NULL,"
    " reached_at INTEGER NOT NULL,"
    " PRIMARY KEY(statistic, account_id)) WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS bests_by_rank ON bests(statistic, value DESC, reached_seq);";

constexpr const char* kFindAccount = "SELECT id FROM accounts WHERE login_identity = ?1";
constexpr const char* kInsertAccount =
    "INSERT INTO accounts(login_identity, created_at) VALUES(?1, ?2)";
constexpr const char* kInsertSession =
    "INSERT INTO sessions(ticket_hash, account_id, expires_at) VALUES(?1, ?2, ?3)";
// The bound is inclusive, matching sessionAccount, which already refuses a session whose expiry
// equals the current time.
constexpr const char* kDeleteSessions = "DELETE FROM sessions WHERE expires_at <= ?1";
constexpr const char* kNameOwner = "SELECT id FROM accounts WHERE name_key = ?1";
constexpr const char* kSetName =
    "UPDATE accounts SET display_name = ?2, name_key = ?3 WHERE id = ?1";
// Inserts a first score, or replaces the stored one if the new value is strictly higher. An equal
// or lower value changes no row, so a tie keeps the earlier reached_seq; applyBest tells the cases
// apart by sqlite3_changes.
constexpr const char* kUpsertBest =
    "INSERT INTO bests(statistic, account_id, value, reached_seq, reached_at)"
    " VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(statistic, account_id) DO UPDATE SET value = excluded.value,"
    " reached_seq = excluded.reached_seq, reached_at = excluded.reached_at"
    " WHERE excluded.value > bests.value";
constexpr const char* kBestOf = "SELECT value FROM bests WHERE statistic = ?1 AND account_id = ?2";
constexpr const char* kAllBests = "SELECT statistic, account_id, value, reached_seq FROM bests";
constexpr const char* kAllNames =
    "SELECT id, display_name FROM accounts WHERE name_key IS NOT NULL";
// MAX over an empty table still yields one row, holding NULL, which load must test for.
constexpr const char* kLastSeq = "SELECT MAX(reached_seq) FROM bests";
constexpr const char* kAllSessions = "SELECT ticket_hash, account_id, expires_at FROM sessions";

}  // namespace

// One prepared statement, reset after each use.
class SqliteStore::Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }

    Statement& bind(int i, std::int64_t v) {
        check(sqlite3_bind_int64(stmt_, i, v));
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so a temporary string may be
    // bound, as seed does with the result of nameKey.
    Statement& bind(int i, const std::string& v) {
        check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while a row is available.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        lastError_ = rc;
        // Copied before the reset, because later SQLite calls on the connection may overwrite the
        // message.
        const std::string message = sqlite3_errmsg(db_);
        reset();
        // The low eight bits of an extended result code are its primary code: 2067, a unique
        // violation, masks to 19, which is SQLITE_CONSTRAINT. The test therefore holds with or
        // without extended codes.
        if ((rc & 0xff) == SQLITE_CONSTRAINT) throw Constraint(message);
        throw StoreError("SQLite: " + message);
    }
    // sqlite3_reset alone keeps the old parameters; clearing them too turns a forgotten bind in
    // the next use into NULL rather than a value from the previous call.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

    // The checked way to read a stored column: the kind and range this store writes, or a
    // StoreError for a damaged row.
    std::int64_t integer(int column, std::int64_t low = std::numeric_limits<std::int64_t>::min(),
                         std::int64_t high = std::numeric_limits<std::int64_t>::max()) {
        // SQLite columns may hold any type whatever their declaration, and sqlite3_column_int64
        // would quietly convert, for instance turning the text "abc" into 0. The type is therefore
        // tested before the value is read.
        if (sqlite3_column_type(stmt_, column) != SQLITE_INTEGER) throw damaged();
        const std::int64_t v = sqlite3_column_int64(stmt_, column);
        if (v < low || v > high) throw damaged();
        return v;
    }
    std::string text(int column) {
        if (sqlite3_column_type(stmt_, column) != SQLITE_TEXT) throw damaged();
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        // Takes the length from SQLite rather than from a terminator, so a text with an embedded
        // zero byte is read whole. The copy outlives the next step or reset, which would
        // invalidate the pointer.
        return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    bool isNull(int column) { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

    // Set apart from other failures so that setDisplayName can answer a unique violation with
    // Taken; where it isn't caught by name it passes as a StoreError.
    class Constraint : public StoreError {
    public:
        using StoreError::StoreError;
    };

private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw StoreError("cannot bind a value");
    }
    // Resets before the error is thrown, so a shared statement isn't left halfway through its
    // rows.
    StoreError damaged() {
        reset();
        return StoreError("the file holds a row this service did not write");
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int lastError_ = 0;
};

namespace {

// Resets its statement on every way out of a call.
template <class S>
class Use {
public:
    explicit Use(S& s) : s_(s) {}
    ~Use() { s_.reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    S& s_;
};

}  // namespace

SqliteStore::SqliteStore(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails, and that handle carries the
        // message and must still be closed. A null handle means it could not be allocated; closing
        // null does nothing.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + file.string() + ": " + message);
    }
    try {
        // Waits up to five seconds for a lock held by another connection before giving up with a
        // busy error.
        sqlite3_busy_timeout(db_, 5000);
        // These settings come before BEGIN because SQLite won't change the journal mode or foreign
        // key enforcement inside a transaction. Foreign keys are a setting of the connection, not
        // the file, so they must be turned on at each open.
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("PRAGMA foreign_keys=ON");
        Statement id(db_, "PRAGMA application_id");
        Statement version(db_, "PRAGMA user_version");
        const std::int64_t appId = id.step() ? id.integer(0) : 0;
        const std::int64_t schema = version.step() ? version.integer(0) : 0;
        // Counts the objects in the schema: zero means a new or empty file, which is accepted
        // whatever its ids say. A file with content must carry this application id and one of the
        // two known versions.
        Statement tables(db_, "SELECT COUNT(*) FROM sqlite_master");
        const std::int64_t objects = tables.step() ? tables.integer(0) : 0;
        if (objects > 0 &&
            (appId != kApplicationId || (schema != kSchemaVersion && schema != kAsciiKeysVersion)))
            throw StoreError(file.string() + " is not a leaderboard file of this version");
        // Schema, new name keys and version number commit together. If the process stops midway, a
        // version 1 file still says 1 and is re-keyed from the start at the next open.
        exec("BEGIN IMMEDIATE");
        exec(kSchema);
        if (objects > 0 && schema == kAsciiKeysVersion) rekeyNames();
        exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
        exec("COMMIT");
        load();
    } catch (...) {
        // Cached statements go first, since sqlite3_close refuses to close a connection that still
        // has unfinalized statements. The local ones were already finalized when the try block
        // unwound.
        statements_.clear();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStore::~SqliteStore() {
    statements_.clear();
    sqlite3_close(db_);
}

void SqliteStore::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown failure";
        sqlite3_free(message);
        throw StoreError("SQLite: " + text);
    }
}

// Prepares each SQL text on first use and keeps it for the life of the store. Two calls with the
// same text get the same Statement, so outside the constructor the callers hold writeMutex_. The
// map owns statements through pointers, so a returned reference stays good when more are added.
SqliteStore::Statement& SqliteStore::statement(const char* sql) {
    const auto found = statements_.find(std::string_view(sql));
    if (found != statements_.end()) return *found->second;
    return *statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first->second;
}

void SqliteStore::rekeyNames() {
    // Keys that folding leaves as they are stay; the others take their new key in account
    // order. When an earlier account already holds it (names that differed only beyond ASCII
    // case, such as "Ä" and "ä"), the later one keeps its old key: both players keep their
    // names, and no new name can take that old key, since it is not a folded form.
    struct Row {
        AccountId id;
        std::string key;
    };
    // Filled in a first pass, and written once the reading statement is finalized, so no row
    // changes under the running query.
    std::vector<Row> changed;
    std::unordered_set<std::string> held;
    {
        Statement all(db_,
                      "SELECT id, display_name, name_key FROM accounts WHERE name_key IS NOT NULL"
                      " ORDER BY id");
        // Keys already in folded form are reserved for their holders before any other is assigned,
        // whatever the account order. If account 3 is "Ä" with key "Ä" and account 5 is "ä" with
        // key "ä", "ä" is held after this pass, so account 3 keeps "Ä".
        while (all.step()) {
            std::string key = service::nameKey(all.text(1));
            if (key == all.text(2))
                held.insert(std::move(key));
            else
                changed.push_back(Row{all.integer(0, 1), std::move(key)});
        }
    }
    Statement update(db_, "UPDATE accounts SET name_key = ?2 WHERE id = ?1");
    for (const Row& row : changed) {
        // insert reports false when the key is already held; otherwise it claims it, so of two
        // changed rows folding to the same key the lower id gets it.
        if (!held.insert(row.key).second) continue;
        update.bind(1, row.id).bind(2, row.key);
        update.step();
        update.reset();
    }
}

// Fills the in-memory copies while the constructor is the sole user, so no lock is taken. Ids and
// sequence numbers below 1, or scores outside the allowed range, make the open fail instead of
// entering the index.
void SqliteStore::load() {
    Statement& names = statement(kAllNames);
    Use useNames(names);
    while (names.step()) names_[names.integer(0, 1)] = names.text(1);
    Statement& sessions = statement(kAllSessions);
    Use useSessions(sessions);
    while (sessions.step())
        sessions_[sessions.text(0)] = Session{sessions.integer(1, 1), sessions.integer(2)};
    Statement& bests = statement(kAllBests);
    Use useBests(bests);
    while (bests.step()) {
        const std::string statistic = bests.text(0);
        RankKey key{
            static_cast<std::int32_t>(bests.integer(2, api::kMinStatValue, api::kMaxStatValue)),
            bests.integer(3, 1), bests.integer(1, 1)};
        indexBest(statistic, key);
    }
    Statement& last = statement(kLastSeq);
    Use useLast(last);
    // Continues after the highest stored number: a maximum of 41 makes the next 42. Without this,
    // new scores could share sequence numbers with old ones and ties would lose their order. With
    // no bests stored, nextSeq_ keeps its initial value.
    if (last.step() && !last.isNull(0)) nextSeq_ = last.integer(0, 1) + 1;
}

// Keeps one key per account on a board: keys remembers what the index holds for the account. The
// old key must leave the index before it is overwritten, as it is what finds the old entry;
// otherwise the player would stand on the board twice. Once the store is open, callers hold
// memoryMutex_ exclusively.
void SqliteStore::indexBest(const std::string& statistic, const RankKey& key) {
    Board& board = boards_[statistic];
    auto [it, fresh] = board.keys.try_emplace(key.accountId, key);
    if (!fresh) {
        board.index.erase(it->second);
        it->second = key;
    }
    board.index.insert(key);
}

// Lookup and insert happen under one hold of writeMutex_, so two first logins with the same
// identity through this store can't both insert. The flag in the result is true just when this
// call created the account.
std::optional<service::AccountLookup> SqliteStore::findAccount(const std::string& loginIdentity,
                                                               bool create, std::int64_t nowMs) {
    std::lock_guard lock(writeMutex_);
    {
        Statement& find = statement(kFindAccount);
        Use use(find);
        find.bind(1, loginIdentity);
        if (find.step()) return service::AccountLookup{find.integer(0, 1), false};
    }
    if (!create) return std::nullopt;
    Statement& insert = statement(kInsertAccount);
    Use use(insert);
    insert.bind(1, loginIdentity).bind(2, nowMs);
    insert.step();
    return service::AccountLookup{sqlite3_last_insert_rowid(db_), true};
}

// The row is written first. If the insert fails, for example on a ticket hash already present, the
// exception leaves before memory is touched, and no session is honoured that a restart would lose.
void SqliteStore::addSession(const std::string& ticketHash, AccountId account,
                             std::int64_t expiresAtMs) {
    std::lock_guard lock(writeMutex_);
    {
        Statement& insert = statement(kInsertSession);
        Use use(insert);
        insert.bind(1, ticketHash).bind(2, account).bind(3, expiresAtMs);
        insert.step();
    }
    std::unique_lock memory(memoryMutex_);
    sessions_[ticketHash] = Session{account, expiresAtMs};
}

std::optional<AccountId> SqliteStore::sessionAccount(const std::string& ticketHash,
                                                     std::int64_t nowMs) {
    // Every session in the file is in memory too (loaded at open, added once committed).
    std::shared_lock memory(memoryMutex_);
    auto found = sessions_.find(ticketHash);
    // A session ends at its expiry, not after it: with expiresAtMs 1000 it is valid at 999 and
    // refused at 1000. Expired entries stay until removeExpiredSessions, as a shared lock doesn't
    // permit erasing.
    if (found == sessions_.end() || found->second.expiresAtMs <= nowMs) return std::nullopt;
    return found->second.account;
}

void SqliteStore::removeExpiredSessions(std::int64_t nowMs) {
    std::lock_guard lock(writeMutex_);
    {
        Statement& remove = statement(kDeleteSessions);
        Use use(remove);
        remove.bind(1, nowMs);
        remove.step();
    }
    std::unique_lock memory(memoryMutex_);
    std::erase_if(sessions_, [nowMs](const auto& s) { return s.second.expiresAtMs <= nowMs; });
}

service::NameChange SqliteStore::setDisplayName(AccountId account, const std::string& name,
                                                const std::string& nameKey) {
    std::lock_guard lock(writeMutex_);
    {
        Statement& owner = statement(kNameOwner);
        Use use(owner);
        owner.bind(1, nameKey);
        // A key held by the same account is no conflict, so a player may change "bob" to "Bob",
        // which fold to the same key.
        if (owner.step() && owner.integer(0, 1) != account) return service::NameChange::Taken;
    }
    Statement& set = statement(kSetName);
    Use use(set);
    set.bind(1, account).bind(2, name).bind(3, nameKey);
    // The UNIQUE constraint has the last word, for instance if another connection took the key
    // after the lookup above.
    try {
        set.step();
    } catch (const Statement::Constraint&) {
        return service::NameChange::Taken;
    }
    // An UPDATE that matches no row isn't an error in SQLite, so an unknown account shows up only
    // as zero changed rows.
    if (sqlite3_changes(db_) == 0) return service::NameChange::NoAccount;
    std::unique_lock memory(memoryMutex_);
    names_[account] = name;
    return service::NameChange::Changed;
}

// Returns the account's best after this score, which may be an older, higher one. pending_ holds
// pointers to entries on the callers' stacks; they stay valid because no caller leaves the loop
// before its entry is marked done, under pendingMutex_.
std::int32_t SqliteStore::submitBest(const std::string& statistic, AccountId account,
                                     std::int32_t value, std::int64_t nowMs) {
    PendingBest mine{statistic, account, value, nowMs};
    std::unique_lock queue(pendingMutex_);
    pending_.push_back(&mine);
    // The first to find no commit running commits every score queued by then; the others
    // wait for it, and one of those left over commits the next batch.
    while (!mine.done) {
        if (committing_) {
            batchDone_.wait(queue);
            continue;
        }
        committing_ = true;
        // Takes the whole queue, this call's own entry included: an entry not yet done while no
        // commit runs must still be pending. The queue is unlocked during the commit so that
        // further scores can gather for the next batch.
        const std::vector<PendingBest*> batch = std::exchange(pending_, {});
        queue.unlock();
        commitBests(batch);
        queue.lock();
        for (PendingBest* p : batch) p->done = true;
        committing_ = false;
        // Wakes all waiters: those in the batch return, and one of the others finds committing_
        // false and takes the next batch.
        batchDone_.notify_all();
    }
    // Each caller gets its own failure, thrown on its own thread even if another thread ran the
    // commit.
    if (mine.failure) std::rethrow_exception(mine.failure);
    return mine.best;
}

// Runs inside the savepoint opened by commitBests. It sets raised only when a row was written,
// which tells commitBests to use up seq and later to update the index.
void SqliteStore::applyBest(PendingBest& p, std::int64_t seq) {
    {
        Statement& upsert = statement(kUpsertBest);
        Use use(upsert);
        upsert.bind(1, p.statistic).bind(2, p.account).bind(3, p.value).bind(4, seq).bind(5, p.nowMs);
        upsert.step();
    }
    // Must be read before another write on this connection, as it reports on the latest one.
    if (sqlite3_changes(db_) > 0) {
        p.best = p.value;
        p.raised = RankKey{p.value, seq, p.account};
        return;
    }
    Statement& best = statement(kBestOf);
    Use use(best);
    best.bind(1, p.statistic).bind(2, p.account);
    if (!best.step()) throw StoreError("a best vanished");
    p.best = static_cast<std::int32_t>(best.integer(0, api::kMinStatValue, api::kMaxStatValue));
}

void SqliteStore::commitBests(const std::vector<PendingBest*>& batch) {
    std::lock_guard lock(writeMutex_);
    // Worked on as a copy and advanced only by scores that raise a best. From 10, a raise, a lower
    // score and another raise use 10, nothing and 11, and leave nextSeq_ at 12. If the batch
    // fails, nextSeq_ is unchanged.
    std::int64_t seq = nextSeq_;
    try {
        exec("BEGIN IMMEDIATE");
        for (PendingBest* p : batch) {
            // A score that fails leaves the others of its batch alone.
            exec("SAVEPOINT best");
            try {
                applyBest(*p, seq);
            } catch (...) {
                // ROLLBACK TO undoes this score's work but leaves the savepoint open, so the
                // RELEASE below is needed in both cases. Clearing raised keeps the failed score
                // out of the index and its number free.
                exec("ROLLBACK TO best");
                p->raised.reset();
                p->failure = std::current_exception();
            }
            exec("RELEASE best");
            if (p->raised) ++seq;
        }
        exec("COMMIT");
    } catch (...) {
        // Nothing of the batch is kept, and every one of its calls hears why.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        for (PendingBest* p : batch) p->failure = std::current_exception();
        return;
    }
    // Committed (full sync): only now does the index show the batch.
    nextSeq_ = seq;
    std::unique_lock memory(memoryMutex_);
    // Goes in batch order, so when one account raised the same statistic twice, the later and
    // higher key is the one that stays.
    for (const PendingBest* p : batch)
        if (p->raised) indexBest(p->statistic, *p->raised);
}

// The caller holds memoryMutex_, as both names_ and the board are read. Positions count up from
// start: three keys from 10 become 10, 11 and 12. An account without a name gets an empty string.
std::vector<BoardRow> SqliteStore::rowsOf(const Board& board, std::int64_t start, int count) {
    const std::vector<RankKey> keys = board.index.range(start, count);
    std::vector<BoardRow> rows;
    rows.reserve(keys.size());
    std::int64_t position = start;
    for (const RankKey& key : keys) {
        auto name = names_.find(key.accountId);
        rows.push_back(BoardRow{position++, key.accountId,
                                name == names_.end() ? std::string() : name->second, key.value});
    }
    return rows;
}

std::vector<BoardRow> SqliteStore::boardFrom(const std::string& statistic, std::int64_t start,
                                             int count) {
    std::shared_lock memory(memoryMutex_);
    auto board = boards_.find(statistic);
    if (board == boards_.end()) return {};
    return rowsOf(board->second, start, count);
}

std::vector<BoardRow> SqliteStore::boardAround(const std::string& statistic, AccountId account,
                                               int count) {
    std::shared_lock memory(memoryMutex_);
    auto board = boards_.find(statistic);
    if (board == boards_.end()) return {};
    auto key = board->second.keys.find(account);
    // An account without a score on this board has no position to centre on, so the result is
    // empty rather than the top of the board.
    if (key == board->second.keys.end()) return {};
    const std::int64_t position = board->second.index.rankOf(key->second);
    return rowsOf(board->second, service::windowStart(position, board->second.index.size(), count),
                  count);
}

// Adds all players or none: there are no savepoints here, so a login identity that already exists
// fails the whole call. Memory is updated after the commit, from the ids and sequence numbers
// noted in added, which runs parallel to players.
void SqliteStore::seed(const std::vector<service::SeedPlayer>& players, std::int64_t nowMs) {
    std::lock_guard lock(writeMutex_);
    exec("BEGIN IMMEDIATE");
    try {
        Statement insert(db_, kInsertAccount);
        Statement name(db_, kSetName);
        Statement best(db_, kUpsertBest);
        std::vector<std::pair<AccountId, std::int64_t>> added;
        added.reserve(players.size());
        std::int64_t seq = nextSeq_;
        for (const service::SeedPlayer& p : players) {
            insert.bind(1, p.loginIdentity).bind(2, nowMs);
            insert.step();
            insert.reset();
            const AccountId id = sqlite3_last_insert_rowid(db_);
            // Without a display name the key stays NULL; storing an empty key would collide at the
            // second nameless player.
            if (!p.displayName.empty()) {
                name.bind(1, id).bind(2, p.displayName).bind(3, service::nameKey(p.displayName));
                name.step();
                name.reset();
            }
            best.bind(1, std::string(api::kHighScore)).bind(2, id).bind(3, p.value).bind(4, seq++);
            best.bind(5, nowMs);
            best.step();
            best.reset();
            // seq has already moved on in the bind above, so seq - 1 is the number just stored:
            // starting at 1, the first player is saved and noted with 1, the second with 2.
            added.emplace_back(id, seq - 1);
        }
        exec("COMMIT");
        std::unique_lock memory(memoryMutex_);
        Board& board = boards_[api::kHighScore];
        board.index.reserve(board.keys.size() + players.size());
        for (std::size_t i = 0; i < players.size(); ++i) {
            if (!players[i].displayName.empty()) names_[added[i].first] = players[i].displayName;
            indexBest(api::kHighScore, RankKey{players[i].value, added[i].second, added[i].first});
        }
        nextSeq_ = seq;
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace backend::store
