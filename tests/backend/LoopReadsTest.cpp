// The PostgreSQL store's board reads on an event loop (its own Redis connection, never
// blocking the loop): the same rows as the record, what they leave to the blocking calls, a
// Redis that stops, restarts or pauses, reads still waiting when the loop's reads end, and
// clients that leave while their read waits on Redis.

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <optional>
#include <thread>

#include "BackendTestSupport.h"
#include "OwnRedis.h"
#include "backend/http/HttpServer.h"
#include "backend/service/Api.h"
#include "backend/service/LoopReads.h"
#include "backend/service/Service.h"
#include "backend/store/RedisRankIndex.h"
#include "tests/support/Environment.h"
#include "tests/support/Patience.h"

namespace {

using namespace backend::service;
namespace api = backend::api;
using backendtest::OwnRedis;
using Rows = std::optional<std::vector<BoardRow>>;

class LoopReadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (backendtest::testPostgres().empty())
            VANTOR_SKIP_OR_FAIL_IN_CI("VANTOR_TEST_POSTGRES is not set (scripts/test-services)");
        if (!OwnRedis::available()) VANTOR_SKIP_OR_FAIL_IN_CI("no redis-server (scripts/setup)");
        ASSERT_TRUE(redis.start());
        store = std::make_unique<backend::store::PostgresStore>(
            backendtest::postgresWith(redis, dir.path()));
        record = backendtest::openPostgres(dir.path(), false);
        service = std::make_unique<Service>(*store, backendtest::roomyConfig(clock));
        for (int i = 0; i < 12; ++i) {
            const std::string identity = "loop" + std::to_string(i);
            auto r = service->login("127.0.0.1", identity, true);
            ASSERT_TRUE(r.ok());
            tickets.push_back(r.value->ticket);
            const Caller caller{"127.0.0.1", tickets.back()};
            ASSERT_TRUE(service->updateDisplayName(caller, "Loop" + std::to_string(i)).ok());
            // Equal values among them, so that the reach order decides too.
            ASSERT_TRUE(service->updateStatistic(caller, api::kHighScore, (i * 5) % 4).ok());
            accounts.push_back(store->findAccount(identity, false, 0)->id);
        }
        reads = store->loopReads(loop);
        ASSERT_TRUE(reads);
    }
    void TearDown() override {
        redis.resume();
        reads.reset();
        if (store) store->dropEverything();
    }

    // Runs the loop until the read answers; nullopt when it never does.
    std::optional<Rows> ask(bool aroundMe, std::int64_t at, int count) {
        std::optional<Rows> answer;
        const auto done = [&](Rows rows) { answer = std::move(rows); };
        if (aroundMe)
            reads->boardAround(api::kHighScore, at, count, done);
        else
            reads->boardFrom(api::kHighScore, at, count, done);
        testsupport::waitUntil([&] { return answer.has_value(); }, [&] { loop.poll(); });
        return answer;
    }

    // Asks until the loop's reads give rows again (a reconnection waits a moment), with the
    // blocking call between, which rebuilds a lost index.
    bool answersAgain() {
        return testsupport::waitUntil(
            [&] {
                const auto answer = ask(false, 0, 3);
                return answer && *answer;
            },
            [&] { store->boardFrom(api::kHighScore, 0, 3); });
    }

    std::string key(const char* part) const {
        return "vantor:" + backendtest::schemaFor(dir.path()) + ":board:HighScore" + part;
    }

    testsupport::TempDir dir;
    OwnRedis redis{dir.path()};
    backendtest::ManualClock clock;
    std::unique_ptr<backend::store::PostgresStore> store, record;
    std::unique_ptr<Service> service;
    std::vector<std::string> tickets;
    std::vector<AccountId> accounts;
    boost::asio::io_context loop{1};
    // As a server's loop: never out of work, so a poll always runs what is ready.
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> busy =
        boost::asio::make_work_guard(loop);
    std::unique_ptr<LoopReads> reads;
};

TEST_F(LoopReadsTest, TheRowsAreTheRecordsInItsOrderWithTheirNames) {
    const auto same = [](const std::vector<BoardRow>& a, const std::vector<BoardRow>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].position != b[i].position || a[i].accountId != b[i].accountId ||
                a[i].displayName != b[i].displayName || a[i].value != b[i].value)
                return false;
        return true;
    };
    for (const auto& [start, count] : {std::pair{0, 3}, {0, 12}, {4, 5}, {11, 10}, {20, 3}}) {
        const auto answer = ask(false, start, count);
        ASSERT_TRUE(answer && *answer) << "from " << start;
        EXPECT_TRUE(same(**answer, record->boardFrom(api::kHighScore, start, count)))
            << "from " << start;
    }
    for (AccountId id : accounts)
        for (int count : {1, 5, 10}) {
            const auto answer = ask(true, id, count);
            ASSERT_TRUE(answer && *answer) << "around " << id;
            EXPECT_TRUE(same(**answer, record->boardAround(api::kHighScore, id, count)))
                << "around " << id;
        }
    const auto stranger = ask(true, 999999, 5);
    ASSERT_TRUE(stranger && *stranger);
    EXPECT_TRUE((*stranger)->empty());
}

TEST_F(LoopReadsTest, WhatTheIndexCannotAnswerWholeIsLeftToTheBlockingCalls) {
    const struct {
        const char* what;
        std::vector<std::string> command;
    } cases[] = {
        {"a row's name is missing",
         {"HDEL", key(":names"), backend::store::RedisRankIndex::nameField(accounts[0])}},
        {"the index is not complete", {"DEL", key(":ready")}},
        {"the read scripts are gone", {"SCRIPT", "FLUSH"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(answersAgain()) << c.what;
        ASSERT_TRUE(redis.command(c.command)) << c.what;
        const auto top = ask(false, 0, 12);
        ASSERT_TRUE(top) << c.what << ": no answer";
        EXPECT_FALSE(*top) << c.what;
        // The blocking call still answers it, from PostgreSQL or a rebuilt index.
        const auto rows = service->leaderboard({"127.0.0.1", tickets[0]}, api::kHighScore, 0, 12);
        ASSERT_TRUE(rows.ok()) << c.what;
        EXPECT_EQ(rows.value->rows.size(), 12u) << c.what;
    }
}

TEST_F(LoopReadsTest, AStoppedRestartedOrPausedRedisFailsTheReadsUntilItIsBack) {
    ASSERT_TRUE(answersAgain());
    redis.stop();
    const auto whileDown = ask(false, 0, 3);
    ASSERT_TRUE(whileDown) << "a read waited on a Redis that is down";
    EXPECT_FALSE(*whileDown);
    // A fresh Redis with the password: empty, so the blocking call rebuilds the index and the
    // loop's connection authenticates and loads its scripts again.
    ASSERT_TRUE(redis.start());
    EXPECT_TRUE(answersAgain());

    // A paused Redis keeps the connection open and answers nothing: the read fails after its
    // deadline instead of waiting for good.
    redis.pause();
    const auto whilePaused = ask(true, accounts[3], 5);
    ASSERT_TRUE(whilePaused) << "a read waited on a paused Redis for good";
    EXPECT_FALSE(*whilePaused);
    redis.resume();
    EXPECT_TRUE(answersAgain());
}

// Redis takes another password, and every connection must authenticate again: the reads fail
// (never waiting for good) until it takes the store's password again, then come back.
TEST_F(LoopReadsTest, ARefusedPasswordFailsTheReadsUntilRedisTakesItAgain) {
    ASSERT_TRUE(answersAgain());
    const auto url = backend::store::parseRedisUrl(redis.url());
    ASSERT_TRUE(url);
    redisContext* admin = redisConnect("127.0.0.1", url->port);
    ASSERT_TRUE(admin && !admin->err);
    const auto run = [&](const std::vector<std::string>& words) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& w : words) {
            argv.push_back(w.data());
            lengths.push_back(w.size());
        }
        auto* r = static_cast<redisReply*>(redisCommandArgv(
            admin, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        const bool ok = r && r->type != REDIS_REPLY_ERROR;
        freeReplyObject(r);
        return ok;
    };
    // Authentications Redis refused so far.
    const auto refusals = [&] {
        auto* r = static_cast<redisReply*>(redisCommand(admin, "INFO errorstats"));
        long count = -1;
        if (r && r->type == REDIS_REPLY_STRING) {
            const std::string text(r->str, r->len);
            count = 0;
            const std::string field = "errorstat_WRONGPASS:count=";
            if (const auto at = text.find(field); at != std::string::npos)
                count = std::atol(text.c_str() + at + field.size());
        }
        freeReplyObject(r);
        return count;
    };
    ASSERT_TRUE(run({"AUTH", url->password}));
    ASSERT_TRUE(run({"CONFIG", "SET", "requirepass", "another-" + url->password}));
    ASSERT_TRUE(run({"CLIENT", "KILL", "TYPE", "normal", "SKIPME", "yes"}));
    const long before = refusals();
    ASSERT_GE(before, 0);
    // Reads until the loop's connection has come back and been refused.
    EXPECT_TRUE(testsupport::waitUntil([&] { return refusals() > before; }, [&] {
        const auto refused = ask(false, 0, 3);
        EXPECT_TRUE(refused) << "a read waited on a Redis that refuses the password";
        EXPECT_FALSE(refused && *refused);
    }));
    ASSERT_TRUE(run({"CONFIG", "SET", "requirepass", url->password}));
    redisFree(admin);
    EXPECT_TRUE(answersAgain());
}

TEST_F(LoopReadsTest, ReadsStillWaitingWhenTheLoopsReadsEndAreDroppedUnanswered) {
    ASSERT_TRUE(answersAgain());
    redis.pause();
    bool ran = false;
    std::weak_ptr<int> held;
    {
        auto token = std::make_shared<int>(0);
        held = token;
        reads->boardFrom(api::kHighScore, 0, 3, [token, &ran](Rows) { ran = true; });
    }
    for (int i = 0; i < 10; ++i) loop.poll();  // written, not answered
    EXPECT_FALSE(held.expired()) << "the read was answered by a paused Redis";
    reads.reset();
    EXPECT_TRUE(held.expired()) << "what a waiting read held outlived the reads";
    loop.poll();
    EXPECT_FALSE(ran);
}

// Connections whose clients leave while their read waits on a paused Redis are let go once
// it answers: the server, limited to that many connections, takes new ones again and serves
// them.
TEST_F(LoopReadsTest, ClientsThatLeaveWhileTheirReadWaitsAreLetGo) {
    constexpr int kClients = 4;
    backend::http::HttpServerOptions options;
    options.maxConnections = kClients;
    backend::http::HttpServer server(*service, options);
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.run(); });
    server.waitUntilServing();
    const std::string path =
        std::string(api::kLeaderboardsPrefix) + api::kHighScore + api::kAroundMeSuffix + "?max=5";
    const auto aroundMe = [&](httplib::Client& c, int who) {
        return c.Get(path, {{"Authorization", "Bearer " + tickets[static_cast<std::size_t>(who)]}});
    };
    {
        httplib::Client c("127.0.0.1", port);
        auto r = aroundMe(c, 0);
        ASSERT_TRUE(r && r->status == 200);
    }

    redis.pause();
    for (int i = 0; i < kClients; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        const std::string request = "GET " + path +
                                    " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                                    tickets[static_cast<std::size_t>(i)] + "\r\n\r\n";
        ASSERT_EQ(::write(fd, request.data(), request.size()),
                  static_cast<ssize_t>(request.size()));
        ::close(fd);
    }
    redis.resume();

    // Each of as many new clients as the limit allows is answered with its own window.
    const bool served = testsupport::waitUntil([&] {
        std::vector<std::unique_ptr<httplib::Client>> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
            clients.back()->set_keep_alive(true);
        }
        for (int i = 0; i < kClients; ++i) {
            auto r = aroundMe(*clients[static_cast<std::size_t>(i)], i);
            if (!r || r->status != 200 ||
                r->body.find("\"Loop" + std::to_string(i) + "\"") == std::string::npos)
                return false;
        }
        return true;
    });
    EXPECT_TRUE(served) << "connections that were left while their reads waited were kept";
    server.stop();
    serving.join();
}

}  // namespace
