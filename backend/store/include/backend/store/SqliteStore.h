#pragma once
// The embedded store: one SQLite file in WAL mode with full sync, so that every change is on
// disk before its call returns and a crash leaves whole records only. The service is the only
// writer of its file, so the ranks live in an order-statistic index in memory, rebuilt from
// the file when it is opened, and so do the live sessions (by ticket hash). Thread-safe:
// reads of boards and sessions share a lock on the memory and never touch the file; changes
// go through the one connection in turn, are committed (full sync) and only then shown in
// memory under a brief exclusive lock, so readers never wait for a disk write. Scores sent
// while a commit is on the disk wait for it and then go together in the next transaction, so
// one sync carries many of them; each call still returns only once its own score is on disk.

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backend/service/SeedPlayer.h"
#include "backend/service/Store.h"
#include "backend/store/OrderIndex.h"

struct sqlite3;

namespace backend::store {

class SqliteStore final : public service::Store {
public:
    // Opens (creating when missing) the file. Throws service::StoreError when it cannot be
    // opened or holds rows this store did not write.
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<service::AccountLookup> findAccount(const std::string& loginIdentity, bool create,
                                                      std::int64_t nowMs) override;
    void addSession(const std::string& ticketHash, service::AccountId account,
                    std::int64_t expiresAtMs) override;
    std::optional<service::AccountId> sessionAccount(const std::string& ticketHash,
                                                     std::int64_t nowMs) override;
    void removeExpiredSessions(std::int64_t nowMs) override;
    service::NameChange setDisplayName(service::AccountId account, const std::string& name,
                                       const std::string& nameKey) override;
    std::int32_t submitBest(const std::string& statistic, service::AccountId account,
                            std::int32_t value, std::int64_t nowMs) override;
    std::vector<service::BoardRow> boardFrom(const std::string& statistic, std::int64_t start,
                                             int count) override;
    // Boards come from the in-memory index and sessions from a file whose pages stay cached;
    // only writes wait on the disk.
    bool readsMayWait() const override { return false; }
    std::vector<service::BoardRow> boardAround(const std::string& statistic,
                                               service::AccountId account, int count) override;

    // Adds players with the given best "HighScore" in one transaction, each reaching its value
    // in list order. Names must be unique; an empty name leaves the player without one.
    void seed(const std::vector<service::SeedPlayer>& players, std::int64_t nowMs);

private:
    class Statement;
    struct Board {
        OrderIndex index;
        std::unordered_map<service::AccountId, RankKey> keys;
    };
    struct Session {
        service::AccountId account = 0;
        std::int64_t expiresAtMs = 0;
    };
    // A score waiting for the transaction that carries it, and what that gave it.
    struct PendingBest {
        const std::string& statistic;
        service::AccountId account;
        std::int32_t value;
        std::int64_t nowMs;
        std::int32_t best = 0;
        std::optional<RankKey> raised;  // what the index shows once committed
        std::exception_ptr failure;
        bool done = false;
    };

    void exec(const char* sql);
    void load();
    void rekeyNames();

    Statement& statement(const char* sql);
    std::vector<service::BoardRow> rowsOf(const Board& board, std::int64_t start, int count);
    void indexBest(const std::string& statistic, const RankKey& key);
    // Commits `batch` in one transaction and sets each one's best or its own failure (all of
    // them fail when the transaction does).
    void commitBests(const std::vector<PendingBest*>& batch);
    // Writes one score in the open transaction, reached `seq`-th, and sets its best.
    void applyBest(PendingBest& pending, std::int64_t seq);

    // Held for every use of the connection, its statements and nextSeq_.
    std::mutex writeMutex_;
    sqlite3* db_ = nullptr;
    // Keyed by the text itself, so equal texts share one statement wherever they are stored.
    std::map<std::string, std::unique_ptr<Statement>, std::less<>> statements_;
    std::int64_t nextSeq_ = 1;
    // Guards what is kept in memory: shared by readers, exclusive while a committed change is
    // shown. Taken after writeMutex_ when both are held.
    mutable std::shared_mutex memoryMutex_;
    std::map<std::string, Board, std::less<>> boards_;
    std::unordered_map<service::AccountId, std::string> names_;
    std::unordered_map<std::string, Session> sessions_;
    // Scores waiting for a transaction, and whether one is being committed. Never held
    // together with writeMutex_.
    std::mutex pendingMutex_;
    std::condition_variable batchDone_;
    std::vector<PendingBest*> pending_;
    bool committing_ = false;
};

}  // namespace backend::store
