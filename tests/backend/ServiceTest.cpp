// The service against each store kind, on a real file in a temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

#include "BackendTestSupport.h"
#include "backend/service/Api.h"
#include "backend/service/Service.h"
#include "tests/support/Environment.h"

namespace {

using namespace backend::service;
namespace api = backend::api;
using backendtest::ManualClock;

class ServiceTest : public ::testing::TestWithParam<backendtest::StoreKind> {
protected:
    void SetUp() override {
        open(backendtest::roomyConfig(clock));
        if (!store) VANTOR_SKIP_OR_FAIL_IN_CI(GetParam().missing);
    }

    void open(ServiceConfig config) {
        service.reset();
        store.reset();
        store = GetParam().open(dir.path());
        if (store) service = std::make_unique<Service>(*store, std::move(config));
    }

    // Logs in a new player, names it and optionally submits a score; returns its caller.
    Caller player(const std::string& identity, std::optional<std::int64_t> score = std::nullopt) {
        auto login = service->login("10.0.0.1", identity, true);
        EXPECT_TRUE(login.ok()) << identity;
        Caller caller{"10.0.0.1", login.ok() ? login.value->ticket : ""};
        EXPECT_TRUE(service->updateDisplayName(caller, "p-" + identity).ok());
        if (score) {
            EXPECT_TRUE(service->updateStatistic(caller, api::kHighScore, *score).ok());
        }
        return caller;
    }

    std::vector<BoardEntry> top(const Caller& c, std::int64_t start, std::int64_t max) {
        auto r = service->leaderboard(c, api::kHighScore, start, max);
        EXPECT_TRUE(r.ok()) << (r.error ? r.error->code : "");
        return r.ok() ? r.value->rows : std::vector<BoardEntry>{};
    }
    std::vector<BoardEntry> around(const Caller& c, std::int64_t max) {
        auto r = service->leaderboardAround(c, api::kHighScore, max);
        EXPECT_TRUE(r.ok()) << (r.error ? r.error->code : "");
        return r.ok() ? r.value->rows : std::vector<BoardEntry>{};
    }

    testsupport::TempDir dir;
    ManualClock clock;
    std::unique_ptr<Store> store;
    std::unique_ptr<Service> service;
};

std::string codeOf(const std::optional<Error>& e) {
    return e ? e->code : "none";
}

TEST_P(ServiceTest, LoginCreatesOnceThenFindsAndANewModifierCodeIsANewAccount) {
    auto first = service->login("a", "device-A0042", true);
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first.value->newlyCreated);
    EXPECT_EQ(first.value->ticket.size(), 64u);

    auto again = service->login("a", "device-A0042", true);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value->newlyCreated);
    EXPECT_NE(again.value->ticket, first.value->ticket);

    // Both sessions lead to the same account: a name set through one is that of the other.
    ASSERT_TRUE(service->updateDisplayName({"a", first.value->ticket}, "Sameone").ok());
    ASSERT_TRUE(service->updateStatistic({"a", again.value->ticket}, api::kHighScore, 7).ok());
    auto rows = top({"a", first.value->ticket}, 0, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].displayName, "Sameone");

    auto other = service->login("a", "device-A0043", true);
    ASSERT_TRUE(other.ok());
    EXPECT_TRUE(other.value->newlyCreated);
    EXPECT_TRUE(around({"a", other.value->ticket}, 10).empty());

    auto unknown = service->login("a", "device-B0001", false);
    EXPECT_EQ(codeOf(unknown.error), api::kAccountNotFound);
    EXPECT_EQ(unknown.error->httpStatus, 404);

    for (const std::string& bad :
         {std::string(), std::string(257, 'x'), std::string("a\nb"), std::string("\xff\xfe")}) {
        auto r = service->login("a", bad, true);
        EXPECT_EQ(codeOf(r.error), api::kInvalidDeviceIdentity);
        EXPECT_EQ(r.error->httpStatus, 400);
    }
}

TEST_P(ServiceTest, TicketsMissingForgedOrExpiredAreRefused) {
    ServiceConfig config = backendtest::roomyConfig(clock);
    config.sessionLifetime = std::chrono::seconds(60);
    open(config);
    auto login = service->login("a", "device-1", true);
    ASSERT_TRUE(login.ok());
    const std::string ticket = login.value->ticket;
    std::string forged = ticket;
    forged[10] = forged[10] == 'a' ? 'b' : 'a';

    for (const std::string& presented : {std::string(), forged, ticket.substr(1), ticket + "0",
                                         std::string(64, 'Z'), std::string("' OR 1=1 --")}) {
        SCOPED_TRACE(presented);
        const Caller c{"a", presented};
        EXPECT_EQ(codeOf(service->updateDisplayName(c, "Name1").error), api::kNotAuthenticated);
        EXPECT_EQ(codeOf(service->updateStatistic(c, api::kHighScore, 5).error),
                  api::kNotAuthenticated);
        EXPECT_EQ(codeOf(service->leaderboard(c, api::kHighScore, 0, 3).error),
                  api::kNotAuthenticated);
        EXPECT_EQ(codeOf(service->leaderboardAround(c, api::kHighScore, 10).error),
                  api::kNotAuthenticated);
    }
    EXPECT_TRUE(service->updateStatistic({"a", ticket}, api::kHighScore, 5).ok());
    clock.advance(59'999);
    EXPECT_TRUE(service->leaderboard({"a", ticket}, api::kHighScore, 0, 3).ok());
    clock.advance(1);
    auto expired = service->leaderboard({"a", ticket}, api::kHighScore, 0, 3);
    EXPECT_EQ(codeOf(expired.error), api::kNotAuthenticated);
    EXPECT_EQ(expired.error->httpStatus, 401);
    // A new login gives a working ticket again; the store never saw the ticket itself.
    auto fresh = service->login("a", "device-1", true);
    ASSERT_TRUE(fresh.ok());
    EXPECT_TRUE(service->leaderboard({"a", fresh.value->ticket}, api::kHighScore, 0, 3).ok());
}

TEST_P(ServiceTest, TicketsKeepTheirExpiryAcrossARestartAndTheSweep) {
    ServiceConfig config = backendtest::roomyConfig(clock);
    config.sessionLifetime = std::chrono::hours(1);
    open(config);
    auto early = service->login("a", "device-1", true);
    clock.advance(30 * 60 * 1000);
    auto late = service->login("a", "device-2", true);
    ASSERT_TRUE(early.ok() && late.ok());
    const Caller first{"a", early.value->ticket};
    const Caller second{"a", late.value->ticket};

    open(config);
    EXPECT_TRUE(service->leaderboard(first, api::kHighScore, 0, 3).ok());
    clock.advance(30 * 60 * 1000);
    EXPECT_EQ(codeOf(service->leaderboard(first, api::kHighScore, 0, 3).error),
              api::kNotAuthenticated);
    EXPECT_TRUE(service->leaderboard(second, api::kHighScore, 0, 3).ok());
    // A login sweeps the expired sessions from the file; what is left still works after a
    // restart, and what was swept stays refused.
    ASSERT_TRUE(service->login("a", "device-3", true).ok());
    open(config);
    EXPECT_EQ(codeOf(service->leaderboard(first, api::kHighScore, 0, 3).error),
              api::kNotAuthenticated);
    EXPECT_TRUE(service->leaderboard(second, api::kHighScore, 0, 3).ok());
}

TEST_P(ServiceTest, ReadsOnManyThreadsDuringWritesSeeWholeBoardsAndEndExact) {
    constexpr int kPlayers = 24;
    std::vector<Caller> callers;
    for (int i = 0; i < kPlayers; ++i) callers.push_back(player(std::to_string(i), i));
    std::atomic<bool> writing{true};
    std::atomic<int> broken{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            while (writing) {
                auto board = service->leaderboard(callers[t], api::kHighScore, 0, 100);
                auto near = service->leaderboardAround(callers[t], api::kHighScore, 5);
                if (!board.ok() || !near.ok() || board.value->rows.size() != kPlayers ||
                    near.value->rows.size() != 5)
                    ++broken;
                else
                    for (std::size_t i = 1; i < board.value->rows.size(); ++i)
                        if (board.value->rows[i - 1].value < board.value->rows[i].value) ++broken;
            }
        });
    // Each player in turn raises its best past everyone's: the order ends reversed.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kPlayers; ++i)
            ASSERT_TRUE(
                service->updateStatistic(callers[i], api::kHighScore, 100 * (round + 1) + i).ok());
    writing = false;
    for (auto& r : readers) r.join();
    EXPECT_EQ(broken, 0);
    auto rows = top(callers[0], 0, 100);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kPlayers));
    for (int p = 0; p < kPlayers; ++p) {
        EXPECT_EQ(rows[p].position, p);
        EXPECT_EQ(rows[p].displayName, "p-" + std::to_string(kPlayers - 1 - p));
        EXPECT_EQ(rows[p].value, 300 + kPlayers - 1 - p);
    }
}

// Scores sent at once from many threads, every round a tie: each call hears its own best, and
// the board read back from the store is the board that was shown.
TEST_P(ServiceTest, ScoresSentAtOnceKeepEachBestAndTheirOrderAcrossAReopen) {
    constexpr int kPlayers = 16;
    constexpr int kRounds = 40;
    std::vector<Caller> callers;
    for (int i = 0; i < kPlayers; ++i) callers.push_back(player(std::to_string(i), 0));
    std::atomic<int> wrong{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kPlayers; ++t)
        writers.emplace_back([&, t] {
            std::int32_t best = 0;
            for (int round = 1; round <= kRounds; ++round) {
                // Every player sends the same values; every other one is below its best.
                const std::int32_t value = round % 2 == 0 ? round * 10 : std::max(0, round * 10 - 15);
                best = std::max(best, value);
                auto r = service->updateStatistic(callers[t], api::kHighScore, value);
                if (!r.ok() || r.value->best != best) ++wrong;
            }
        });
    for (auto& w : writers) w.join();
    EXPECT_EQ(wrong, 0);
    // A tie reached after all of them comes behind them.
    player("late", kRounds * 10);
    const auto shown = top(callers[0], 0, 100);
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(kPlayers + 1));
    for (const auto& row : shown) EXPECT_EQ(row.value, kRounds * 10);
    EXPECT_EQ(shown.back().displayName, "p-late");

    open(backendtest::roomyConfig(clock));
    auto again = service->login("x", "0", false);
    ASSERT_TRUE(again.ok());
    const auto reread = top({"x", again.value->ticket}, 0, 100);
    ASSERT_EQ(reread.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(reread[i].displayName, shown[i].displayName) << i;
        EXPECT_EQ(reread[i].position, shown[i].position);
    }
}

TEST_P(ServiceTest, NamesAreUniqueAcrossLetterCase) {
    Caller alice = player("alice");
    Caller bob = player("bob");
    ASSERT_TRUE(service->updateDisplayName(alice, "StarPilot").ok());
    for (const char* taken : {"StarPilot", "starpilot", "STARPILOT", "sTaRpIlOt"}) {
        auto r = service->updateDisplayName(bob, taken);
        EXPECT_EQ(codeOf(r.error), api::kNameNotAvailable) << taken;
        EXPECT_EQ(r.error->httpStatus, 409);
    }
    // The owner may change the case of its own name, and a freed name is free again.
    auto recased = service->updateDisplayName(alice, "STARPILOT");
    ASSERT_TRUE(recased.ok());
    EXPECT_EQ(recased.value->displayName, "STARPILOT");
    ASSERT_TRUE(service->updateDisplayName(alice, "Elsewhere").ok());
    EXPECT_TRUE(service->updateDisplayName(bob, "starpilot").ok());
}

TEST_P(ServiceTest, DisplayNamesOutsideTheRulesAreRefusedAndHostileTextIsKeptAsText) {
    Caller c = player("n");
    const std::string umlauts25 = [] {
        std::string s;
        for (int i = 0; i < 25; ++i) s += "\xc3\xa4";  // ä
        return s;
    }();
    struct Case {
        std::string name;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"abc", true},
        {std::string(25, 'x'), true},
        {umlauts25, true},
        {" padded ", true},
        {"Robert'); DROP TABLE accounts;--", false},  // 32 characters
        {"x'); DROP TABLE accounts;--", false},       // 27 characters
        {"'; DELETE FROM bests;--", true},
        {"ab", false},
        {std::string(26, 'x'), false},
        {umlauts25 + "\xc3\xa4", false},
        {"   ", false},
        {"tab\there", false},
        {std::string("nul\0in", 6), false},
        {"bad\xff\xfeutf", false},
        {"\xc0\xafoverlong", false},
        {"\xed\xa0\x80surrogate", false},
        {"\u2003\u2003\u2003", false},               // EM SPACEs only
        {"\u3000\u00a0\u2007", false},               // other White_Space only
        {"\u200b\u200b\u200b", false},               // zero-width spaces
        {"A\u200bce", false},                        // one hidden inside a name
        {"\u0301\u0308\u0327", false},               // combining marks only
        {"  \u0301", false},                          // spaces and a mark
        {"\u3164\u3164\u3164", false},               // HANGUL FILLER
        {"\U000E0041\U000E0042\U000E0043", false},   // tag characters
        {"abc\u202e", false},                         // right-to-left override
        {"ab\ufe0f", false},                          // variation selector
        {"x\u2028y", false},                          // line separator
        {"ab\ue000", false},                          // private use
        {"ab\U000E01EF", false},                      // variation selector supplement
        {"Zoe\u0308", true},                          // a letter and its mark
        {"\u4e2d\u6587\u540d", true},                // CJK letters
        {"\u0645\u0631\u062d\u0628\u0627", true},  // Arabic letters
        {"Ace \u2605", true},                         // a symbol beside letters
        {"Full\u3000Width", true},                    // an ideographic space inside
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto r = service->updateDisplayName(c, k.name);
        if (k.accepted) {
            ASSERT_TRUE(r.ok()) << codeOf(r.error);
            EXPECT_EQ(r.value->displayName, k.name);
        } else {
            EXPECT_EQ(codeOf(r.error), api::kInvalidDisplayName);
        }
    }
    ASSERT_TRUE(service->updateDisplayName(c, "'; DELETE FROM bests;--").ok());
    ASSERT_TRUE(service->updateStatistic(c, api::kHighScore, 10).ok());
    auto rows = top(c, 0, 10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].displayName, "'; DELETE FROM bests;--");
}

TEST_P(ServiceTest, TheBestScoreIsKeptAndValuesOutOfRangeAreRefused) {
    Caller c = player("s");
    struct Step {
        std::int64_t value;
        std::string code;  // empty: accepted
        std::int32_t bestAfter;
    };
    const std::vector<Step> steps = {
        {500, "", 500},
        {300, "", 500},
        {500, "", 500},
        {900, "", 900},
        {-1, api::kValueOutOfRange, 900},
        {100'000'001, api::kValueOutOfRange, 900},
        {INT64_MAX, api::kValueOutOfRange, 900},
        {INT64_MIN, api::kValueOutOfRange, 900},
        {std::int64_t{1} << 32 | 5, api::kValueOutOfRange, 900},
        {0, "", 900},
        {100'000'000, "", 100'000'000},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        auto r = service->updateStatistic(c, api::kHighScore, s.value);
        if (s.code.empty()) {
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(r.value->best, s.bestAfter);
        } else {
            EXPECT_EQ(codeOf(r.error), s.code);
            EXPECT_EQ(r.error->httpStatus, 400);
        }
        auto rows = top(c, 0, 1);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].value, s.bestAfter);
    }
    EXPECT_EQ(codeOf(service->updateStatistic(c, "Kills", 5).error), api::kUnknownStatistic);
    EXPECT_EQ(codeOf(service->leaderboard(c, "Kills", 0, 3).error), api::kUnknownStatistic);
}

TEST_P(ServiceTest, BoardRequestsOutsideTheirBoundsAreRefused) {
    Caller c = player("b", 10);
    for (std::int64_t max : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{101}, INT64_MAX}) {
        EXPECT_EQ(codeOf(service->leaderboard(c, api::kHighScore, 0, max).error),
                  api::kInvalidRequest);
        EXPECT_EQ(codeOf(service->leaderboardAround(c, api::kHighScore, max).error),
                  api::kInvalidRequest);
    }
    EXPECT_EQ(codeOf(service->leaderboard(c, api::kHighScore, -1, 3).error), api::kInvalidRequest);
    EXPECT_TRUE(top(c, 1, 100).empty());
    EXPECT_TRUE(top(c, INT64_MAX, 100).empty());
    EXPECT_EQ(top(c, 0, 100).size(), 1u);
}

// The board as a reference: scores descending, earlier submission first among equals.
struct Reference {
    struct Row {
        std::string name;
        std::int32_t value;
        int order;
    };
    std::vector<Row> rows;
    void sort() {
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return a.value != b.value ? a.value > b.value : a.order < b.order;
        });
    }
    std::int64_t positionOf(const std::string& name) const {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name) return static_cast<std::int64_t>(i);
        return -1;
    }
};

void expectRows(const std::vector<BoardEntry>& got, const Reference& ref, std::int64_t start,
                std::int64_t count) {
    const std::int64_t end = std::min<std::int64_t>(start + count, ref.rows.size());
    ASSERT_EQ(static_cast<std::int64_t>(got.size()), std::max<std::int64_t>(0, end - start));
    for (std::size_t i = 0; i < got.size(); ++i) {
        const auto& want = ref.rows[static_cast<std::size_t>(start) + i];
        EXPECT_EQ(got[i].position, start + static_cast<std::int64_t>(i));
        EXPECT_EQ(got[i].displayName, want.name);
        EXPECT_EQ(got[i].value, want.value);
    }
}

TEST_P(ServiceTest, TopAndAroundMePositionsOnBoardsOfManySizes) {
    Caller viewer = player("viewer");  // has no score: an empty list around it
    std::mt19937 random(7);
    Reference ref;
    std::vector<Caller> callers;
    int order = 0;
    for (int size : {0, 1, 3, 10, 1000}) {
        SCOPED_TRACE(size);
        while (static_cast<int>(ref.rows.size()) < size) {
            const std::string id = std::to_string(ref.rows.size());
            // Few distinct values, so that ties are common.
            const std::int32_t value = static_cast<std::int32_t>(random() % 50) * 10;
            callers.push_back(player(id, value));
            ref.rows.push_back({"p-" + id, value, order++});
        }
        ref.sort();
        EXPECT_TRUE(around(viewer, 10).empty());
        expectRows(top(viewer, 0, 3), ref, 0, 3);
        expectRows(top(viewer, 0, 100), ref, 0, 100);
        expectRows(top(viewer, size / 2, 7), ref, size / 2, 7);
        for (std::size_t k = 0; k < callers.size(); k += std::max<std::size_t>(1, size / 25)) {
            const std::string name = "p-" + std::to_string(k);
            const std::int64_t p = ref.positionOf(name);
            for (int max : {1, 3, 10, 100}) {
                const std::int64_t start = windowStart(p, size, max);
                auto rows = around(callers[k], max);
                expectRows(rows, ref, start, max);
                // The player is in its list, in the middle when the board allows.
                ASSERT_GE(p - start, 0);
                ASSERT_LT(p - start, static_cast<std::int64_t>(rows.size()));
                if (p >= max / 2 && p + (max - max / 2) <= size) {
                    EXPECT_EQ(p - start, max / 2);
                }
            }
        }
    }
}

TEST_P(ServiceTest, TiesGoToWhoReachedTheValueFirstAndTheEndsOfTheBoardClampTheWindow) {
    Caller a = player("a", 100);
    Caller b = player("b", 100);
    Caller c = player("c", 50);
    auto names = [&](const std::vector<BoardEntry>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.displayName);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names(top(a, 0, 3)), (V{"p-a", "p-b", "p-c"}));
    // Submitting the same value again does not renew the time it was reached.
    ASSERT_TRUE(service->updateStatistic(a, api::kHighScore, 100).ok());
    EXPECT_EQ(names(top(a, 0, 3)), (V{"p-a", "p-b", "p-c"}));
    // c reaches 100 last, then b goes higher: b first, then a, then c.
    ASSERT_TRUE(service->updateStatistic(c, api::kHighScore, 100).ok());
    ASSERT_TRUE(service->updateStatistic(b, api::kHighScore, 101).ok());
    EXPECT_EQ(names(top(a, 0, 3)), (V{"p-b", "p-a", "p-c"}));
    // The first and the last player see the whole board of three with them at an end.
    EXPECT_EQ(names(around(b, 10)), (V{"p-b", "p-a", "p-c"}));
    EXPECT_EQ(names(around(c, 10)), (V{"p-b", "p-a", "p-c"}));
    EXPECT_EQ(names(around(b, 2)), (V{"p-b", "p-a"}));
    EXPECT_EQ(names(around(c, 2)), (V{"p-a", "p-c"}));
    EXPECT_EQ(names(around(a, 1)), (V{"p-a"}));
    EXPECT_EQ(around(a, 3)[1].position, 1);
}

TEST_P(ServiceTest, TheBoardComesBackWholeWhenTheStoreIsOpenedAgain) {
    Reference ref;
    for (int i = 0; i < 40; ++i) {
        player(std::to_string(i), (i * 37) % 11);
        ref.rows.push_back({"p-" + std::to_string(i), (i * 37) % 11, i});
    }
    Caller late = player("0");  // a second login of player 0
    ASSERT_TRUE(service->updateStatistic(late, api::kHighScore, 10).ok());
    ref.rows[0].value = 10;
    ref.rows[0].order = 1000;
    ref.sort();
    auto before = top(late, 0, 100);
    expectRows(before, ref, 0, 100);

    open(backendtest::roomyConfig(clock));
    auto again = service->login("x", "0", false);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again.value->newlyCreated);
    // The old ticket survives the restart too.
    expectRows(top(late, 0, 100), ref, 0, 100);
    expectRows(around({"x", again.value->ticket}, 5), ref,
               windowStart(ref.positionOf("p-0"), 40, 5), 5);
    ASSERT_TRUE(service->updateStatistic(late, api::kHighScore, 10).ok());
    expectRows(top(late, 0, 100), ref, 0, 100);
}

TEST_P(ServiceTest, LoginsAndWritesAreLimitedPerAccountAndPerAddress) {
    ServiceConfig config = backendtest::roomyConfig(clock);
    config.loginPerAccount = {3, std::chrono::seconds(30)};
    config.loginPerAddress = {5, std::chrono::seconds(10)};
    config.writesPerAccount = {2, std::chrono::seconds(20)};
    config.writesPerAddress = {4, std::chrono::seconds(4)};
    open(config);

    // Per account: the fourth login of one identity within 30 s waits 10 s for its token.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(service->login("1.1.1.1", "dev", true).ok());
    auto limited = service->login("1.1.1.2", "dev", true);
    ASSERT_EQ(codeOf(limited.error), api::kTooManyRequests);
    EXPECT_EQ(limited.error->httpStatus, 429);
    EXPECT_EQ(limited.error->retryAfterSeconds, 10);
    // Per address: other identities from one address.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(service->login("2.2.2.2", "d" + std::to_string(i), true).ok());
    EXPECT_TRUE(service->login("2.2.2.2", "d4", true).ok());
    auto crowd = service->login("2.2.2.2", "d5", true);
    ASSERT_EQ(codeOf(crowd.error), api::kTooManyRequests);
    EXPECT_EQ(crowd.error->retryAfterSeconds, 2);
    clock.advance(10'000);
    auto ok = service->login("1.1.1.3", "dev", true);
    ASSERT_TRUE(ok.ok());
    EXPECT_TRUE(service->login("2.2.2.2", "d5", true).ok());

    // Writes per account, names and scores together; reads are not limited.
    const Caller c{"3.3.3.3", ok.value->ticket};
    EXPECT_TRUE(service->updateDisplayName(c, "Limited").ok());
    EXPECT_TRUE(service->updateStatistic(c, api::kHighScore, 1).ok());
    auto third = service->updateStatistic(c, api::kHighScore, 2);
    ASSERT_EQ(codeOf(third.error), api::kTooManyRequests);
    EXPECT_EQ(third.error->retryAfterSeconds, 10);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(service->leaderboard(c, api::kHighScore, 0, 3).ok());
    clock.advance(10'000);
    EXPECT_TRUE(service->updateStatistic(c, api::kHighScore, 2).ok());
}

INSTANTIATE_TEST_SUITE_P(Stores, ServiceTest, ::testing::ValuesIn(backendtest::stores()),
                         [](const auto& kind) { return kind.param.name; });

}  // namespace
