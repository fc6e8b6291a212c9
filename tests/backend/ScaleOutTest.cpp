// Two real vantor-backend programs on one PostgreSQL database and one Redis: what one is told,
// the other shows at once (scores, names, ranks), and the rate limits are counted once for
// both, not once each.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "BackendProgram.h"
#include "BackendTestSupport.h"
#include "backend/service/Api.h"
#include "tests/support/Environment.h"

namespace {

namespace api = backend::api;
using nlohmann::json;

class ScaleOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (backendtest::testPostgres().empty() || backendtest::testRedis().empty())
            VANTOR_SKIP_OR_FAIL_IN_CI(
                "VANTOR_TEST_POSTGRES and VANTOR_TEST_REDIS are not set (scripts/test-services)");
    }
    void TearDown() override {
        for (pid_t pid : pids) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (!backendtest::testPostgres().empty() && !backendtest::testRedis().empty())
            backendtest::openPostgres(dir.path(), true)->dropEverything();
    }
    int start(bool rateLimits) {
        std::vector<std::string> options = {"--db", backendtest::testPostgres(), "--redis",
                                            backendtest::testRedis(), "--schema",
                                            backendtest::schemaFor(dir.path())};
        if (!rateLimits) options.push_back("--no-rate-limits");
        auto [pid, port] = backendtest::startProgram(options);
        if (pid > 0) pids.push_back(pid);
        EXPECT_GT(port, 0) << "vantor-backend did not start";
        return port;
    }
    static httplib::Result login(int port, const std::string& identity) {
        httplib::Client c("127.0.0.1", port);
        return c.Post(api::kLoginPath,
                      json{{"deviceIdentity", identity}, {"createAccount", true}}.dump(),
                      "application/json");
    }
    static std::string ticketOf(const httplib::Result& r) {
        return r && r->status == 200 ? json::parse(r->body)["ticket"].get<std::string>() : "";
    }
    static json call(int port, const std::string& ticket, const std::string& path,
                     const std::string& body = "") {
        httplib::Client c("127.0.0.1", port);
        const httplib::Headers auth = {{"Authorization", "Bearer " + ticket}};
        auto r = body.empty() ? c.Get(path, auth) : c.Post(path, auth, body, "application/json");
        EXPECT_TRUE(r && r->status == 200) << path << " " << (r ? r->body : "no answer");
        return r && r->status == 200 ? json::parse(r->body) : json();
    }

    testsupport::TempDir dir;
    std::vector<pid_t> pids;
};

TEST_F(ScaleOutTest, WhatOneInstanceIsToldTheOtherShowsAtOnce) {
    const int a = start(false);
    const int b = start(false);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    std::vector<std::string> tickets;
    for (int i = 0; i < 6; ++i) {
        tickets.push_back(ticketOf(login(i % 2 ? a : b, "scale" + std::to_string(i))));
        ASSERT_FALSE(tickets.back().empty());
    }
    for (int i = 0; i < 6; ++i) {
        // Named through one instance, scored through the other, read through the first.
        call(i % 2 ? a : b, tickets[i], api::kDisplayNamePath,
             json{{"displayName", "Scaler" + std::to_string(i)}}.dump());
        call(i % 2 ? b : a, tickets[i], api::kStatisticsPath,
             json{{"statisticName", "HighScore"}, {"value", 100 + i * 10}}.dump());
        const json top = call(i % 2 ? a : b, tickets[i], "/v1/leaderboards/HighScore?max=1");
        EXPECT_EQ(top["leaderboard"][0]["displayName"], "Scaler" + std::to_string(i));
    }
    // A renamed player shows under the new name on both, right away.
    call(a, tickets[5], api::kDisplayNamePath, json{{"displayName", "Renamed"}}.dump());
    for (int port : {a, b}) {
        const json around =
            call(port, tickets[0], "/v1/leaderboards/HighScore/around-me?max=10");
        ASSERT_EQ(around["leaderboard"].size(), 6u);
        EXPECT_EQ(around["leaderboard"][0]["displayName"], "Renamed");
        EXPECT_EQ(around, call(port == a ? b : a, tickets[0],
                               "/v1/leaderboards/HighScore/around-me?max=10"));
    }
}

// Logins from one address: 60 a minute in all. Split over two instances they still stop at
// 60, where limits kept per instance would let 120 through.
TEST_F(ScaleOutTest, TheRateLimitsAreSharedByTheInstances) {
    const int a = start(true);
    const int b = start(true);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int admitted = 0, refused = 0;
    for (int i = 0; i < 90; ++i) {
        auto r = login(i % 2 ? a : b, "limited" + std::to_string(i));
        ASSERT_TRUE(r);
        if (r->status == 200) ++admitted;
        if (r->status == 429) ++refused;
    }
    // A refill of one token a second may add a few while the test runs.
    EXPECT_GE(admitted, 60);
    EXPECT_LE(admitted, 70);
    EXPECT_EQ(admitted + refused, 90);
}

}  // namespace
