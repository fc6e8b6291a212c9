// The PostgreSQL store against the private server scripts/test-services starts: a connection
// lost inside a transaction fails that call, and the next call runs on a fresh session.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "BackendTestSupport.h"
#include "backend/service/Api.h"
#include "backend/store/PostgresStore.h"
#include "tests/support/Environment.h"
#include "tests/support/Patience.h"

#ifdef VANTOR_HAVE_LIBPQ
#include <libpq-fe.h>

namespace {

using backend::service::StoreError;
namespace api = backend::api;

// A plain libpq session of the test's own, beside the store's.
class Session {
public:
    explicit Session(const std::string& uri) : conn_(PQconnectdb(uri.c_str())) {}
    ~Session() { PQfinish(conn_); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return PQstatus(conn_) == CONNECTION_OK; }
    // The first field of the first row, or nullopt when there is none; a failure fails the test.
    std::optional<std::string> query(const std::string& sql) {
        PGresult* r = PQexec(conn_, sql.c_str());
        const ExecStatusType status = PQresultStatus(r);
        EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            << sql << ": " << PQresultErrorMessage(r);
        std::optional<std::string> first;
        if (status == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
            first = PQgetvalue(r, 0, 0);
        PQclear(r);
        return first;
    }

private:
    PGconn* conn_;
};

TEST(PostgresStoreTest, AConnectionLostInsideATransactionFailsThatCallAndTheNextReconnects) {
    if (backendtest::testPostgres().empty())
        VANTOR_SKIP_OR_FAIL_IN_CI("VANTOR_TEST_POSTGRES is not set (scripts/test-services)");
    testsupport::TempDir dir;
    backend::store::PostgresOptions options;
    options.uri = backendtest::testPostgres();
    options.schema = backendtest::schemaFor(dir.path());
    options.connections = 1;  // the failed call and the next share the one connection
    // Without a rank index the window around a player is one read-only transaction.
    backend::store::PostgresStore store(options);
    const auto account = store.findAccount("device-a", true, 1000)->id;
    ASSERT_EQ(store.setDisplayName(account, "Ada", "ada"), backend::service::NameChange::Changed);
    store.submitBest(api::kHighScore, account, 42, 1000);

    Session blocker(options.uri);
    ASSERT_TRUE(blocker.ok());
    blocker.query("BEGIN");
    blocker.query("LOCK TABLE " + options.schema + ".bests IN ACCESS EXCLUSIVE MODE");
    bool failed = false;
    std::thread reader([&] {
        try {
            store.boardAround(api::kHighScore, account, 5);
        } catch (const StoreError&) {
            failed = true;
        }
    });
    // The store's session waits on the lock, inside its transaction: end that session.
    std::optional<std::string> waiting;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        waiting = blocker.query(
            "SELECT pid FROM pg_stat_activity WHERE pg_backend_pid() = ANY(pg_blocking_pids(pid))");
        return waiting.has_value();
    }));
    if (waiting) blocker.query("SELECT pg_terminate_backend(" + *waiting + ")");
    blocker.query("ROLLBACK");
    reader.join();
    EXPECT_TRUE(failed);

    const auto rows = store.boardAround(api::kHighScore, account, 5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].displayName, "Ada");
    EXPECT_EQ(rows[0].value, 42);
}

}  // namespace
#endif
