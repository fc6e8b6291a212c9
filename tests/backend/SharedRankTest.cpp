// Several service instances on one PostgreSQL database and one Redis rank index: the same
// ranks at the same moment on each, right after writes through another, after the index is
// lost, and under concurrent writers.

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "BackendTestSupport.h"
#include "OwnRedis.h"
#include "backend/service/Api.h"
#include "backend/service/Service.h"
#include "backend/store/OrderIndex.h"
#include "backend/store/RedisRankIndex.h"
#include "tests/support/Environment.h"
#include "tests/support/Patience.h"

namespace {

using namespace backend::service;
namespace api = backend::api;
using backend::store::RedisRankIndex;
using backendtest::OwnRedis;

// Redis breaks ties between equal scores by the bytes of the member, so the member text alone must
// carry the tie order. The listing runs from the greatest down, which means an earlier reach has
// to give a greater member: plain decimal text would list sequence 3 before 2. The sequences run
// from 1 to 1LL << 62 to cover numbers of very different lengths.
TEST(RankMemberTest, ReverseByteOrderOfMembersIsReachOrderThenAccount) {
    // Entries of one value: ZREVRANGE lists them by member from the greatest down.
    const std::vector<backend::store::RankKey> keys = {{7, 1, 5},         {7, 2, 1},
                                                       {7, 2, 3},         {7, 10, 2},
                                                       {7, 100, 1},       {7, 999999999999, 1},
                                                       {7, 3, 1000000},   {7, 3, 999},
                                                       {7, 1LL << 62, 1}, {7, 11, 1}};
    // Two copies of the same keys are sorted independently, one by the rank rule and one by member
    // text, so equality proves that both rules give one order. For example {7, 2, 1} must come
    // before {7, 2, 3}, and both before {7, 3, 999}.
    std::vector<backend::store::RankKey> byRank = keys, byMember = keys;
    std::sort(byRank.begin(), byRank.end(), backend::store::ranksBefore);
    std::sort(byMember.begin(), byMember.end(), [](const auto& a, const auto& b) {
        return RedisRankIndex::member(a.reachedSeq, a.accountId) >
               RedisRankIndex::member(b.reachedSeq, b.accountId);
    });
    EXPECT_EQ(byRank, byMember);
    // The account has to be readable back out of the member, whatever the size of the sequence
    // number beside it.
    for (const auto& k : keys)
        EXPECT_EQ(RedisRankIndex::accountOf(RedisRankIndex::member(k.reachedSeq, k.accountId)),
                  k.accountId);
    // Text of another shape gives 0, which is not the account of any key above.
    EXPECT_EQ(RedisRankIndex::accountOf("not a member"), 0);
}

// A rebuild reads the record, writes the index and then marks it complete. Whatever takes its
// claim away in between (a write the index missed, a Redis that lost the board's keys) must
// leave the index incomplete, so that the next reader rebuilds it from a record that has all.
TEST(RankIndexRebuildTest, TheIndexIsCompleteOnlyWhenItsRebuildKeptItsClaim) {
    if (backendtest::testRedis().empty())
        VANTOR_SKIP_OR_FAIL_IN_CI("VANTOR_TEST_REDIS is not set (scripts/test-services)");
    testsupport::TempDir dir;
    // The prefix holds the schema name made from this test's own folder, which keeps its keys
    // apart from others on a shared Redis.
    RedisRankIndex index(backendtest::testRedis(),
                         "vantor:" + backendtest::schemaFor(dir.path()) + ":board:", 1);
    const struct {
        const char* name;
        // Runs after the rows are put and before finishRebuild, the span in which a claim can be
        // lost.
        std::function<void(RedisRankIndex&, const std::string& board)> meanwhile;
        bool complete;
    } cases[] = {
        {"nothing", [](RedisRankIndex&, const std::string&) {}, true},
        {"a write the index missed",
         [](RedisRankIndex& i, const std::string& board) { i.forget(board); }, false},
        {"Redis lost the board's keys",
         [](RedisRankIndex& i, const std::string& board) { i.drop(board); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own board name, so a claim or rows left by one case cannot affect the
        // next.
        const std::string board = std::string("Rebuilt ") + c.name;
        const auto claim = index.claimRebuild(board);
        ASSERT_TRUE(claim);
        EXPECT_FALSE(index.claimRebuild(board)) << "a second rebuild while the first runs";
        index.put(board, {{1, 10, 1, "One"}});
        c.meanwhile(index, board);
        // In the two cases that lose the claim the finish must report false, although put ran
        // without complaint: writing rows does not make an index complete.
        EXPECT_EQ(index.finishRebuild(board, *claim, true), c.complete);
        // range gives no value at all for an incomplete index, which lets a caller tell "ask the
        // record" from an empty board.
        EXPECT_EQ(index.range(board, 0, 10).has_value(), c.complete);
        // The next reader's rebuild completes it; the first one, late, writes nothing more.
        const auto again = index.claimRebuild(board);
        // A claim is granted again in all three cases, after a completed rebuild as well as after
        // a lost one; it is refused only while another rebuild holds it, as checked above.
        ASSERT_TRUE(again);
        index.put(board, {{1, 10, 1, "One"}});
        index.fillNames(board, *claim, {{1, 10, 1, "Old name"}});
        index.fillNames(board, *again, {{1, 10, 1, "One"}});
        EXPECT_TRUE(index.finishRebuild(board, *again, true));
        const auto rows = index.range(board, 0, 10);
        ASSERT_TRUE(rows);
        // In the first case the same account was put twice without a drop in between, and it must
        // still count once.
        EXPECT_EQ(rows->total, 1);
        ASSERT_EQ(rows->rows.size(), 1u);
        EXPECT_EQ(rows->rows[0].name, "One");
        index.drop(board);
    }
}

// Two services, each with its own store, work on the same PostgreSQL schema and Redis index,
// because both stores are opened with the same folder. A third store without the index ranks by
// query and serves as the reference. Tests write through a or b and then call
// expectSameEverywhere, which compares all three.
class SharedRankTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (backendtest::testPostgres().empty() || backendtest::testRedis().empty())
            VANTOR_SKIP_OR_FAIL_IN_CI(
                "VANTOR_TEST_POSTGRES and VANTOR_TEST_REDIS are not set (scripts/test-services)");
        storeA = backendtest::openPostgres(dir.path(), true);
        storeB = backendtest::openPostgres(dir.path(), true);
        // The record itself, ranked by queries: what both instances must agree with.
        record = backendtest::openPostgres(dir.path(), false);
        // Both services take the same manual clock, so they agree on the time.
        a = std::make_unique<Service>(*storeA, backendtest::roomyConfig(clock));
        b = std::make_unique<Service>(*storeB, backendtest::roomyConfig(clock));
    }

    // A failed login is recorded without ending the test, since gtest's fatal assertions cannot be
    // used in a function that returns a value. The caller then gets an empty ticket instead of a
    // read through an empty result.
    Caller login(Service& s, const std::string& identity) {
        auto r = s.login("127.0.0.1", identity, true);
        EXPECT_TRUE(r.ok()) << identity;
        return {"127.0.0.1", r.ok() ? r.value->ticket : ""};
    }

    // Turns a service reply into the store's row type so that the two can be compared. The account
    // id is set to 0 because it is not taken from the reply. With aroundMe the window is placed by
    // the caller and start is ignored. A failed call records a failure and gives no rows.
    static std::vector<BoardRow> rowsOf(Service& s, const Caller& c, bool aroundMe, int max,
                                        std::int64_t start = 0) {
        auto r = aroundMe ? s.leaderboardAround(c, api::kHighScore, max)
                          : s.leaderboard(c, api::kHighScore, start, max);
        EXPECT_TRUE(r.ok()) << (r.error ? r.error->code : "");
        std::vector<BoardRow> rows;
        if (r.ok())
            for (const auto& e : r.value->rows)
                rows.push_back({e.position, 0, e.displayName, e.value});
        return rows;
    }

    // Both instances and the record show the same board and the same windows now.
    void expectSameEverywhere(const std::vector<std::pair<Caller, AccountId>>& players) {
        // Position, name and value must match row by row; account ids are left out, as rowsOf does
        // not supply them.
        const auto same = [](const std::vector<BoardRow>& x, const std::vector<BoardRow>& y) {
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (x[i].position != y[i].position || x[i].displayName != y[i].displayName ||
                    x[i].value != y[i].value)
                    return false;
            return true;
        };
        const auto strip = [](std::vector<BoardRow> rows) {
            for (auto& r : rows) r.accountId = 0;
            return rows;
        };
        // The boards in these tests have 6, 7 or 30 players, so 3 cuts each of them short, 10 cuts
        // only the largest and 100 shows them whole.
        for (int max : {3, 10, 100}) {
            // The list of players must not be empty, since the first one is the viewer.
            const Caller& viewer = players.front().first;
            auto fromA = rowsOf(*a, viewer, false, max);
            EXPECT_TRUE(same(fromA, rowsOf(*b, viewer, false, max))) << "top " << max;
            // Both services read the same index, so an error in it would look alike on each; only
            // the record's own query can show it.
            EXPECT_TRUE(same(fromA, strip(record->boardFrom(api::kHighScore, 0, max))));
        }
        // Windows are compared around every player, which includes the first and last of the
        // board, where there are no neighbours on one side. A window of 1 is the player's own row.
        for (const auto& [caller, id] : players) {
            for (int max : {1, 5, 10}) {
                auto fromA = rowsOf(*a, caller, true, max);
                EXPECT_TRUE(same(fromA, rowsOf(*b, caller, true, max))) << "around " << id;
                EXPECT_TRUE(same(fromA, strip(record->boardAround(api::kHighScore, id, max))))
                    << "around " << id;
            }
        }
    }

    testsupport::TempDir dir;
    backendtest::ManualClock clock;
    std::unique_ptr<backend::store::PostgresStore> storeA, storeB, record;
    // Members are destroyed in reverse order: the services go before the stores they were built
    // on, and the folder goes last.
    std::unique_ptr<Service> a, b;
};

TEST_F(SharedRankTest, BothInstancesGiveTheSameRanksRightAfterWritesThroughTheOther) {
    // Players log in and write through alternate instances; a ticket from one works on both.
    struct Step {
        int player;
        bool throughA;
        std::int64_t value;
    };
    // The steps include a tie (player 1 sends 100 after player 0), a repeat of a player's own best
    // (player 1 again), a lower value (player 0 sends 99 and keeps 100), a zero, and a rise past
    // others (player 3 from 100 to 250).
    const std::vector<Step> steps = {
        {0, true, 100},  {1, false, 100}, {2, true, 50},   {3, false, 100},     {1, true, 100},
        {2, false, 101}, {4, true, 0},    {5, false, 7},   {0, false, 99},      {3, true, 250},
        {4, false, 100}, {5, true, 100},  {6, false, 100}, {6, true, 100000000}};
    std::vector<std::pair<Caller, AccountId>> players;
    for (int i = 0; i < 7; ++i) {
        // Odd players log in through b and set their name through a, even players the other way
        // round, so every ticket is used on the instance that did not issue it.
        Caller c = login(i % 2 ? *b : *a, "dev" + std::to_string(i));
        ASSERT_TRUE((i % 2 ? *a : *b).updateDisplayName(c, "Player" + std::to_string(i)).ok());
        // The record finds a window by account id, where the services find it by ticket, so both
        // are kept for each player.
        players.push_back({c, storeA->findAccount("dev" + std::to_string(i), false, 0)->id});
    }
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "player " << s.player << " sends " << s.value);
        Service& via = s.throughA ? *a : *b;
        ASSERT_TRUE(via.updateStatistic(players[s.player].first, api::kHighScore, s.value).ok());
        // Compared after every step and without waiting: the index has to be up to date by the
        // time updateStatistic returns.
        expectSameEverywhere(players);
    }
    // The best kept, then ties by who reached the value first: 0, 1, 4 and 5 reached 100 in
    // that order.
    std::vector<std::string> names;
    for (const auto& r : rowsOf(*b, players[0].first, false, 10)) names.push_back(r.displayName);
    // Player 6 ends with 100000000, player 3 with 250 and player 2 with 101, ahead of the four at
    // 100.
    EXPECT_EQ(names, (std::vector<std::string>{"Player6", "Player3", "Player2", "Player0",
                                               "Player1", "Player4", "Player5"}));
}

TEST_F(SharedRankTest, ALostIndexIsRebuiltFromPostgresByWhoeverFindsItMissing) {
    std::vector<std::pair<Caller, AccountId>> players;
    for (int i = 0; i < 30; ++i) {
        Caller c = login(*a, "dev" + std::to_string(i));
        ASSERT_TRUE(a->updateDisplayName(c, "Player" + std::to_string(i)).ok());
        // Gives values from 0 to 6, each shared by four or five of the 30 players, so the rebuilt
        // index must restore the order of ties and not just the values.
        ASSERT_TRUE(b->updateStatistic(c, api::kHighScore, (i * 37) % 7).ok());
        players.push_back({c, storeA->findAccount("dev" + std::to_string(i), false, 0)->id});
    }
    const auto before = rowsOf(*a, players[0].first, false, 100);
    ASSERT_EQ(before.size(), 30u);

    // The Redis keys of this board vanish (a flushed or new Redis).
    const auto dropIndex = [&] {
        // Uses a connection of its own, so neither service is told that its keys are gone.
        const auto url = backend::store::parseRedisUrl(backendtest::testRedis());
        ASSERT_TRUE(url);
        redisContext* r = redisConnect(url->host.c_str(), url->port);
        ASSERT_TRUE(r && !r->err);
        // A password alone authenticates the default user; a named user needs the form with two
        // arguments. This must come before the DEL commands.
        if (!url->password.empty())
            freeReplyObject(url->user.empty() ? redisCommand(r, "AUTH %s", url->password.c_str())
                                              : redisCommand(r, "AUTH %s %s", url->user.c_str(),
                                                             url->password.c_str()));
        const std::string prefix =
            "vantor:" + backendtest::schemaFor(dir.path()) + ":board:HighScore";
        for (const char* part : {"", ":members", ":ready"}) {
            const std::string key = prefix + part;
            // %b takes a pointer and a length, so the key is sent as one argument whatever bytes
            // it holds. hiredis leaves each reply to the caller to free.
            freeReplyObject(redisCommand(r, "DEL %b", key.data(), key.size()));
        }
        redisFree(r);
    };
    dropIndex();
    // A write while the index is missing is not lost: the rebuild reads it from PostgreSQL.
    ASSERT_TRUE(a->updateStatistic(players[5].first, api::kHighScore, 9).ok());
    const auto rebuilt = rowsOf(*b, players[0].first, false, 100);
    ASSERT_EQ(rebuilt.size(), 30u);
    // The other values are at most 6 and Player5 had 185 % 7 = 3, so only the 9 written while the
    // index was missing can put it first.
    EXPECT_EQ(rebuilt.front().displayName, "Player5");
    expectSameEverywhere(players);

    // A new instance on a lost index rebuilds it when it starts.
    dropIndex();
    auto storeC = backendtest::openPostgres(dir.path(), true);
    Service c(*storeC, backendtest::roomyConfig(clock));
    // The ticket was issued by a, and the new instance must accept it as well.
    auto fromC = rowsOf(c, players[0].first, false, 100);
    auto fromA = rowsOf(*a, players[0].first, false, 100);
    ASSERT_EQ(fromC.size(), fromA.size());
    for (std::size_t i = 0; i < fromC.size(); ++i)
        EXPECT_EQ(fromC[i].displayName, fromA[i].displayName);
}

TEST_F(SharedRankTest, ConcurrentWritersThroughBothInstancesKeepEachBestAndTheSameRanks) {
    constexpr int kPlayers = 6;
    constexpr int kThreads = 8;
    constexpr int kWrites = 60;
    std::vector<std::pair<Caller, AccountId>> players;
    for (int i = 0; i < kPlayers; ++i) {
        Caller c = login(*a, "dev" + std::to_string(i));
        ASSERT_TRUE(a->updateDisplayName(c, "Player" + std::to_string(i)).ok());
        players.push_back({c, storeA->findAccount("dev" + std::to_string(i), false, 0)->id});
    }
    // Each thread writes only its own row, so no lock is needed. The start value -1 is below every
    // value sent (0 to 999), which keeps "nothing written" apart from a best of 0.
    std::vector<std::vector<std::int32_t>> highest(kThreads,
                                                   std::vector<std::int32_t>(kPlayers, -1));
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            // Seeding by thread number gives the same players and values on every run; only the
            // interleaving of the threads varies.
            std::mt19937 random(static_cast<unsigned>(t));
            Service& via = t % 2 ? *a : *b;
            for (int k = 0; k < kWrites; ++k) {
                const int p = static_cast<int>(random() % kPlayers);
                const auto value = static_cast<std::int32_t>(random() % 1000);
                if (via.updateStatistic(players[p].first, api::kHighScore, value).ok())
                    highest[t][p] = std::max(highest[t][p], value);
            }
        });
    }
    // The joins come before highest is read and the boards are compared: a write between two reads
    // would make equal boards look different.
    for (auto& w : writers) w.join();
    for (int p = 0; p < kPlayers; ++p) {
        std::int32_t expected = -1;
        for (int t = 0; t < kThreads; ++t) expected = std::max(expected, highest[t][p]);
        auto mine = rowsOf(*b, players[p].first, true, 1);
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0].value, expected) << "player " << p;
    }
    expectSameEverywhere(players);
}

// Redis restarts while reads and writes go on: every call still succeeds (from PostgreSQL
// while Redis is down), and once it is back, with the password it wants, the index is rebuilt
// and used again.
TEST(RedisRestartTest, ThePasswordProtectedIndexComesBackAfterARestartUnderLoad) {
    if (backendtest::testPostgres().empty())
        VANTOR_SKIP_OR_FAIL_IN_CI("VANTOR_TEST_POSTGRES is not set (scripts/test-services)");
    if (!OwnRedis::available()) VANTOR_SKIP_OR_FAIL_IN_CI("no redis-server (scripts/setup)");
    testsupport::TempDir dir;
    // The test stops and restarts the server, so it runs one of its own instead of the shared one.
    OwnRedis redis(dir.path());
    ASSERT_TRUE(redis.start());
    backend::store::PostgresOptions options = backendtest::postgresWith(redis, dir.path());
    std::mutex logMutex;
    std::vector<std::string> log;
    // The store may log from any thread that calls it, hence the lock. The mutex and the list are
    // declared before the store and so outlive it.
    options.log = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        log.push_back(line);
    };
    backend::store::PostgresStore store(options);
    backendtest::ManualClock clock;
    Service service(store, backendtest::roomyConfig(clock));
    std::vector<Caller> players;
    for (int i = 0; i < 8; ++i) {
        auto r = service.login("127.0.0.1", "restart" + std::to_string(i), true);
        ASSERT_TRUE(r.ok());
        players.push_back({"127.0.0.1", r.value->ticket});
        ASSERT_TRUE(service.updateStatistic(players.back(), api::kHighScore, i).ok());
    }
    ASSERT_TRUE(redis.indexReady(options.schema));

    std::atomic<bool> running{true};
    std::atomic<long> calls{0}, failures{0};
    std::vector<std::thread> load;
    for (int t = 0; t < 4; ++t)
        load.emplace_back([&, t] {
            for (int k = 0; running; ++k) {
                const Caller& who = players[static_cast<std::size_t>(t + k) % players.size()];
                // Every fourth call writes. With eight players, thread t writes at k = 0, 4, 8 to
                // players t, t + 4, t, so no two threads write for the same player, and 10 + k
                // makes each write a new best.
                const bool ok = k % 4 == 0
                                    ? service.updateStatistic(who, api::kHighScore, 10 + k).ok()
                                    : service.leaderboardAround(who, api::kHighScore, 5).ok();
                ++calls;
                if (!ok) ++failures;
            }
        });
    // Counts from the moment of the call. Each of the four threads has at most one call under way
    // then, so nearly all of the awaited calls begin after the stop or start just before it.
    const auto waitForCalls = [&](long more) {
        const long target = calls + more;
        EXPECT_TRUE(testsupport::waitUntil([&] { return calls >= target; }))
            << "the callers stopped getting answers";
    };
    waitForCalls(200);
    redis.stop();
    waitForCalls(200);
    ASSERT_TRUE(redis.start());
    // The fresh Redis is empty: the next reader rebuilds the index (which needs the password).
    const bool back = testsupport::waitUntil([&] { return redis.indexReady(options.schema); });
    // Keeps the load on for a while after the index is back, so the log check below covers calls
    // made against the rebuilt index.
    waitForCalls(200);
    running = false;
    for (auto& t : load) t.join();
    EXPECT_TRUE(back) << "the index was never rebuilt after the restart";
    EXPECT_EQ(failures, 0);
    // Once back, the index answers: no fallback after the last rebuild.
    std::lock_guard lock(logMutex);
    // Searching from the end finds the last rebuild; rfind with position 0 tests for a prefix.
    const auto rebuilt = std::find_if(log.rbegin(), log.rend(), [](const std::string& line) {
        return line.rfind("rebuilt the rank index", 0) == 0;
    });
    ASSERT_NE(rebuilt, log.rend());
    // Visits only the lines logged after that rebuild. NOAUTH is how Redis answers a connection
    // that has not given its password; before the rebuild such a line is tolerated.
    for (auto it = log.rbegin(); it != rebuilt; ++it)
        EXPECT_EQ(it->find("NOAUTH"), std::string::npos) << *it;
    EXPECT_TRUE(redis.indexReady(options.schema));
    store.dropEverything();
}

}  // namespace
