// The servers the back-end's shared stores run on, reached through the client libraries the
// stores will use: PostgreSQL through libpq, Redis through hiredis. scripts/test-services
// starts private ones on loopback and names them in VANTOR_TEST_POSTGRES
// (postgres://USER:PASSWORD@127.0.0.1:PORT/DB) and VANTOR_TEST_REDIS
// (redis://USER:PASSWORD@127.0.0.1:PORT); scripts/test exports both to the tests.
//
// Without a setting, or in a build without the library, a test skips locally and fails in a CI
// run. A setting that names anything but a loopback address is refused: these tests talk to
// nothing else. Every test works on a table or key of its own (named after the test and the
// process), so that the tests run in parallel against one server and again against the same
// server.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/store/RedisRankIndex.h"
#include "tests/support/Environment.h"

#ifdef VANTOR_HAVE_LIBPQ
#include <libpq-fe.h>
#endif
#ifdef VANTOR_HAVE_HIREDIS
#include <hiredis/hiredis.h>
#include <sys/time.h>
#endif

namespace {

[[maybe_unused]] bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

// A name of this test in this process, usable as an SQL identifier (short enough that
// PostgreSQL keeps all of it) or a key.
[[maybe_unused]] std::string ownName(const char* prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const size_t hash =
        std::hash<std::string>{}(std::string(info->test_suite_name()) + "." + info->name());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016zx", hash);
    return std::string(prefix) + "_" + std::to_string(getpid()) + "_" + hex;
}

// ---------------------------------------------------------------------------------------------
// PostgreSQL

#ifdef VANTOR_HAVE_LIBPQ

struct ConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Conn = std::unique_ptr<PGconn, ConnDeleter>;
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The host or host address a connection string names, or "" when it names none (libpq would
// then use a Unix socket, which is local too).
std::string postgresHost(const std::string& url, std::string& error) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &message);
    if (!options) {
        error = message ? message : "unreadable connection string";
        PQfreemem(message);
        return {};
    }
    std::string host, hostaddr;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        if (std::string(o->keyword) == "host") host = o->val;
        if (std::string(o->keyword) == "hostaddr") hostaddr = o->val;
    }
    PQconninfoFree(options);
    return hostaddr.empty() ? host : hostaddr;
}

class Postgres : public ::testing::Test {
protected:
    void SetUp() override {
        const char* url = std::getenv("VANTOR_TEST_POSTGRES");
        if (!url || !*url) VANTOR_SKIP_OR_FAIL_IN_CI("VANTOR_TEST_POSTGRES is not set");
        url_ = url;
        std::string error;
        const std::string host = postgresHost(url_, error);
        ASSERT_TRUE(error.empty()) << error;
        ASSERT_TRUE(host.empty() || isLoopback(host))
            << "VANTOR_TEST_POSTGRES names " << host << ", not a loopback address";
        conn_ = connect();
        ASSERT_TRUE(conn_);
        table_ = ownName("smoke");
        exec(conn_.get(), "DROP TABLE IF EXISTS " + table_);
    }
    void TearDown() override {
        if (conn_ && PQstatus(conn_.get()) == CONNECTION_OK)
            Result(PQexec(conn_.get(), ("DROP TABLE IF EXISTS " + table_).c_str()));
    }

    Conn connect() {
        // The server's notices (such as DROP TABLE IF EXISTS finding nothing) stay quiet.
        const char* keys[] = {"dbname", "connect_timeout", "options", nullptr};
        const char* values[] = {url_.c_str(), "10", "-c client_min_messages=warning", nullptr};
        Conn conn(PQconnectdbParams(keys, values, /*expand_dbname=*/1));
        if (PQstatus(conn.get()) != CONNECTION_OK) {
            ADD_FAILURE() << "cannot connect to VANTOR_TEST_POSTGRES: "
                          << PQerrorMessage(conn.get());
            return nullptr;
        }
        return conn;
    }

    // Runs a command that must succeed; returns its result.
    static Result exec(PGconn* conn, const std::string& sql,
                       const std::vector<std::string>& params = {}) {
        std::vector<const char*> values;
        for (const std::string& p : params) values.push_back(p.c_str());
        Result result(PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                   values.data(), nullptr, nullptr, 0));
        const ExecStatusType status = PQresultStatus(result.get());
        EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            << sql << ": " << PQresultErrorMessage(result.get());
        return result;
    }

    void createTable() {
        exec(conn_.get(), "CREATE TABLE " + table_ +
                              " (id BIGINT PRIMARY KEY, name TEXT NOT NULL UNIQUE,"
                              " score BIGINT NOT NULL)");
    }

    // The rows of the table as "id name score", by id.
    std::vector<std::string> rows(PGconn* conn) {
        Result r = exec(conn, "SELECT id, name, score FROM " + table_ + " ORDER BY id");
        std::vector<std::string> out;
        for (int i = 0; i < PQntuples(r.get()); ++i)
            out.push_back(std::string(PQgetvalue(r.get(), i, 0)) + " " + PQgetvalue(r.get(), i, 1) +
                          " " + PQgetvalue(r.get(), i, 2));
        return out;
    }

    std::string url_, table_;
    Conn conn_;
};

TEST_F(Postgres, ACommittedRowIsReadBackAndOtherConnectionsSeeItOnlyAfterTheCommit) {
    createTable();
    Conn other = connect();
    ASSERT_TRUE(other);

    exec(conn_.get(), "BEGIN");
    exec(conn_.get(), "INSERT INTO " + table_ + " (id, name, score) VALUES ($1, $2, $3)",
         {"7", "rÖse \"o'hare\"", "9000000000"});
    EXPECT_EQ(rows(conn_.get()), std::vector<std::string>{"7 rÖse \"o'hare\" 9000000000"});
    EXPECT_TRUE(rows(other.get()).empty()) << "a row seen before its transaction committed";
    exec(conn_.get(), "COMMIT");

    EXPECT_EQ(rows(other.get()), std::vector<std::string>{"7 rÖse \"o'hare\" 9000000000"});
    Conn fresh = connect();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(rows(fresh.get()), std::vector<std::string>{"7 rÖse \"o'hare\" 9000000000"});
}

TEST_F(Postgres, ARolledBackTransactionLeavesNothing) {
    createTable();
    exec(conn_.get(), "INSERT INTO " + table_ + " VALUES (1, 'kept', 10)");

    exec(conn_.get(), "BEGIN");
    exec(conn_.get(), "INSERT INTO " + table_ + " VALUES (2, 'dropped', 20)");
    exec(conn_.get(), "UPDATE " + table_ + " SET score = 99 WHERE id = 1");
    EXPECT_EQ(rows(conn_.get()), (std::vector<std::string>{"1 kept 99", "2 dropped 20"}));
    exec(conn_.get(), "ROLLBACK");

    EXPECT_EQ(rows(conn_.get()), std::vector<std::string>{"1 kept 10"});
}

TEST_F(Postgres, AUniqueViolationIsReportedByItsCodeAndAbortsOnlyItsTransaction) {
    createTable();
    exec(conn_.get(), "INSERT INTO " + table_ + " VALUES (1, 'taken', 10)");

    exec(conn_.get(), "BEGIN");
    Result clash(
        PQexec(conn_.get(), ("INSERT INTO " + table_ + " VALUES (2, 'taken', 20)").c_str()));
    ASSERT_EQ(PQresultStatus(clash.get()), PGRES_FATAL_ERROR);
    const char* state = PQresultErrorField(clash.get(), PG_DIAG_SQLSTATE);
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state, "23505");  // unique_violation
    Result refused(PQexec(conn_.get(), ("SELECT 1 FROM " + table_).c_str()));
    EXPECT_EQ(PQresultStatus(refused.get()), PGRES_FATAL_ERROR) << "the aborted transaction ran on";
    exec(conn_.get(), "ROLLBACK");

    exec(conn_.get(), "INSERT INTO " + table_ + " VALUES (2, 'free', 20)");
    EXPECT_EQ(rows(conn_.get()), (std::vector<std::string>{"1 taken 10", "2 free 20"}));
}

#else

TEST(Postgres, NeedsLibpq) {
    VANTOR_SKIP_OR_FAIL_IN_CI("built without libpq (libpq-dev)");
}

#endif

// ---------------------------------------------------------------------------------------------
// Redis

#ifdef VANTOR_HAVE_HIREDIS

using backend::store::parseRedisUrl;
using backend::store::RedisUrl;

TEST(RedisUrl, NamesTheUserPasswordHostAndPort) {
    const auto url = parseRedisUrl("redis://default:s3cret@127.0.0.1:40123");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->user, "default");
    EXPECT_EQ(url->password, "s3cret");
    EXPECT_EQ(url->host, "127.0.0.1");
    EXPECT_EQ(url->port, 40123);

    const auto bare = parseRedisUrl("redis://[::1]/");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host, "::1");
    EXPECT_EQ(bare->port, 6379);
    EXPECT_TRUE(bare->password.empty());
    EXPECT_EQ(bare->database, 0);
    const auto numbered = parseRedisUrl("redis://:p/w@10.0.0.1:7000/3");
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->password, "p/w");
    EXPECT_EQ(numbered->database, 3);
    EXPECT_EQ(numbered->port, 7000);

    EXPECT_FALSE(parseRedisUrl("http://127.0.0.1:6379"));
    EXPECT_FALSE(parseRedisUrl("redis://127.0.0.1:port"));
    EXPECT_FALSE(parseRedisUrl("redis://127.0.0.1:70000"));
    EXPECT_FALSE(parseRedisUrl("redis://nopassword@127.0.0.1:1"));
    EXPECT_FALSE(parseRedisUrl("redis://127.0.0.1:1/x"));
}

struct ContextDeleter {
    void operator()(redisContext* c) const { redisFree(c); }
};
struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Context = std::unique_ptr<redisContext, ContextDeleter>;
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

class Redis : public ::testing::Test {
protected:
    void SetUp() override {
        const char* setting = std::getenv("VANTOR_TEST_REDIS");
        if (!setting || !*setting) VANTOR_SKIP_OR_FAIL_IN_CI("VANTOR_TEST_REDIS is not set");
        const auto url = parseRedisUrl(setting);
        ASSERT_TRUE(url) << "VANTOR_TEST_REDIS is not a redis:// address: " << setting;
        ASSERT_TRUE(isLoopback(url->host))
            << "VANTOR_TEST_REDIS names " << url->host << ", not a loopback address";
        const timeval limit{10, 0};
        context_.reset(redisConnectWithTimeout(url->host.c_str(), url->port, limit));
        ASSERT_TRUE(context_);
        ASSERT_EQ(context_->err, 0) << "cannot connect to VANTOR_TEST_REDIS: " << context_->errstr;
        ASSERT_EQ(redisSetTimeout(context_.get(), limit), REDIS_OK);
        if (!url->password.empty()) {
            Reply auth = url->user.empty() ? command({"AUTH", url->password})
                                           : command({"AUTH", url->user, url->password});
            ASSERT_EQ(auth->type, REDIS_REPLY_STATUS) << (auth->str ? auth->str : "");
        }
        key_ = "vantor:" + ownName("smoke");
        command({"DEL", key_});
    }
    void TearDown() override {
        if (context_ && context_->err == 0) command({"DEL", key_});
    }

    // Sends one command, binary-safe; a reply always comes back (a lost connection fails).
    Reply command(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const std::string& a : args) argv.push_back(a.data()), lengths.push_back(a.size());
        Reply reply(static_cast<redisReply*>(redisCommandArgv(
            context_.get(), static_cast<int>(argv.size()), argv.data(), lengths.data())));
        if (!reply) {
            ADD_FAILURE() << args.front() << ": " << context_->errstr;
            reply.reset(static_cast<redisReply*>(calloc(1, sizeof(redisReply))));
            reply->type = REDIS_REPLY_NIL;
        }
        return reply;
    }

    long long integer(const std::vector<std::string>& args) {
        Reply r = command(args);
        EXPECT_EQ(r->type, REDIS_REPLY_INTEGER) << args.front() << ": " << (r->str ? r->str : "");
        return r->integer;
    }

    // ZREVRANK: the 0-based place from the top, or nullopt for a member not in the set.
    std::optional<long long> revRank(const std::string& member) {
        Reply r = command({"ZREVRANK", key_, member});
        if (r->type == REDIS_REPLY_NIL) return std::nullopt;
        EXPECT_EQ(r->type, REDIS_REPLY_INTEGER) << (r->str ? r->str : "");
        return r->integer;
    }

    // ZREVRANGE ... WITHSCORES as "member score" strings, top first.
    std::vector<std::string> revRange(long long first, long long last) {
        Reply r =
            command({"ZREVRANGE", key_, std::to_string(first), std::to_string(last), "WITHSCORES"});
        EXPECT_EQ(r->type, REDIS_REPLY_ARRAY) << (r->str ? r->str : "");
        std::vector<std::string> out;
        for (size_t i = 0; r->type == REDIS_REPLY_ARRAY && i + 1 < r->elements; i += 2)
            out.push_back(std::string(r->element[i]->str, r->element[i]->len) + " " +
                          std::string(r->element[i + 1]->str, r->element[i + 1]->len));
        return out;
    }

    Context context_;
    std::string key_;
};

TEST_F(Redis, ASortedSetRanksMembersFromTheHighestScore) {
    EXPECT_EQ(integer({"ZADD", key_, "300", "ann", "100", "bob", "200", "cy", "200", "dee"}), 4);

    EXPECT_EQ(revRank("ann"), 0);
    EXPECT_EQ(revRank("bob"), 3);
    EXPECT_EQ(revRank("nobody"), std::nullopt);
    // Equal scores: the member that sorts later comes first from the top.
    EXPECT_EQ(revRank("dee"), 1);
    EXPECT_EQ(revRank("cy"), 2);
    EXPECT_EQ(revRange(0, 2), (std::vector<std::string>{"ann 300", "dee 200", "cy 200"}));
    EXPECT_EQ(revRange(3, 10), std::vector<std::string>{"bob 100"});
    EXPECT_TRUE(revRange(4, 10).empty());
}

TEST_F(Redis, ANewScoreMovesAMemberAndGtKeepsOnlyABetterOne) {
    integer({"ZADD", key_, "300", "ann", "100", "bob", "200", "cy"});

    // A plain ZADD replaces the score: bob goes to the top.
    EXPECT_EQ(integer({"ZADD", key_, "400", "bob"}), 0);  // no member added
    EXPECT_EQ(revRank("bob"), 0);
    EXPECT_EQ(revRange(0, -1), (std::vector<std::string>{"bob 400", "ann 300", "cy 200"}));

    // GT: a lower score leaves the best one, a higher one takes its place.
    integer({"ZADD", key_, "GT", "50", "ann"});
    EXPECT_EQ(revRange(0, -1), (std::vector<std::string>{"bob 400", "ann 300", "cy 200"}));
    integer({"ZADD", key_, "GT", "500", "cy"});
    EXPECT_EQ(revRange(0, -1), (std::vector<std::string>{"cy 500", "bob 400", "ann 300"}));
    EXPECT_EQ(revRank("ann"), 2);
}

#else

TEST(Redis, NeedsHiredis) {
    VANTOR_SKIP_OR_FAIL_IN_CI("built without hiredis (libhiredis-dev)");
}

#endif

}  // namespace
