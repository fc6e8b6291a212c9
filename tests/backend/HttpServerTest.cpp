// The HTTP server on a loopback port: each limit and cap with its 4xx, the shape of errors,
// the request log, hostile input (a seeded fuzz run) and slow clients.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "BackendTestSupport.h"
#include "backend/http/HttpServer.h"
#include "backend/service/Api.h"
#include "tests/support/Patience.h"

namespace {

namespace api = backend::api;
using nlohmann::json;
using backendtest::connectRaw;

// Runs a real server on its own thread for each test, with a moved clock and limits that stay out
// of the way. A test that needs other limits calls start() again with its own config.
class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(backendtest::roomyConfig(clock)); }
    void TearDown() override { stop(); }

    void start(backend::service::ServiceConfig config) {
        // Makes start() repeatable. On the first call the pointers are null and the thread is not
        // joinable, so nothing happens. A later call reopens the same board.db, so accounts made
        // before it are still there.
        stop();
        store = std::make_unique<backend::store::SqliteStore>(dir.path() / "board.db");
        // The service refers to the store and the server to the service, so they are built in this
        // order and taken down in the opposite one.
        service = std::make_unique<backend::service::Service>(*store, std::move(config));
        backend::http::HttpServerOptions options;
        // Small on purpose: the bodies of 4100 and 5000 characters in the tests below lie just
        // above it.
        options.maxBodyBytes = 4096;
        // Short, so that the tests with stalled and trickling clients see their connection cut
        // after about a second.
        options.headerTimeout = options.bodyTimeout = std::chrono::seconds(1);
        options.log = [this](const std::string& line) {
            // The server calls this while the test's own thread may be reading `log`, so both
            // sides take the lock.
            std::lock_guard lock(logMutex);
            log.push_back(line);
        };
        server = std::make_unique<backend::http::HttpServer>(*service, options);
        // Port 0 lets the system pick a free one. Binding before the thread starts means the port
        // is known, and checked, before a client needs it.
        port = server->bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->run(); });
        server->waitUntilServing();
    }
    void stop() {
        // Must come before the join, as run() goes on until it is told to stop. Only after the
        // join can the objects go, because the thread uses them until then.
        if (server) server->stop();
        if (thread.joinable()) thread.join();
        server.reset();
        service.reset();
        store.reset();
    }

    httplib::Client client() {
        httplib::Client c("127.0.0.1", port);
        // Waits as long as a loaded machine may need, so a slow answer does not look like a
        // missing one.
        c.set_read_timeout(testsupport::kPatience);
        return c;
    }
    // Logs in, creating the account on first use, so the same identity later gives the same
    // player. An empty string means failure: ASSERT cannot be used in a function that returns a
    // value, so callers check where it matters.
    std::string login(const std::string& identity) {
        auto c = client();
        auto r = c.Post(api::kLoginPath,
                        json{{"deviceIdentity", identity}, {"createAccount", true}}.dump(),
                        "application/json");
        EXPECT_TRUE(r && r->status == 200);
        return r && r->status == 200 ? json::parse(r->body)["ticket"].get<std::string>() : "";
    }
    static httplib::Headers bearer(const std::string& ticket) {
        return {{"Authorization", "Bearer " + ticket}};
    }
    // Checks the JSON error shape and returns its code.
    static std::string errorCode(const httplib::Result& r, int status, const std::string& path) {
        // The texts returned on trouble match no error code, so the caller's comparison fails and
        // prints what went wrong.
        if (!r) return "no answer";
        EXPECT_EQ(r->status, status) << r->body;
        // With exceptions off, a broken body parses to a discarded value, which is_object() below
        // refuses.
        auto body = json::parse(r->body, nullptr, false);
        // The object check has to come first, since looking up a key in an array or a string
        // throws. In an object a missing key reads as null, which fails is_string().
        if (!body.is_object() || !body["code"].is_string() || !body["message"].is_string() ||
            body["endpoint"] != path)
            return "bad error body: " + r->body;
        return body["code"];
    }

    // The first member, so it is destroyed last, after the store that has its file open in this
    // folder.
    testsupport::TempDir dir;
    backendtest::ManualClock clock;
    std::unique_ptr<backend::store::SqliteStore> store;
    std::unique_ptr<backend::service::Service> service;
    std::unique_ptr<backend::http::HttpServer> server;
    std::thread thread;
    int port = 0;
    std::mutex logMutex;
    std::vector<std::string> log;
};

// The board's answer is written without building a JSON object first: its bytes must still be
// those the JSON library gives, names escaped included.
TEST_F(HttpServerTest, BoardBodiesAreTheJsonLibrarysOwnBytes) {
    auto c = client();
    // One name with a quote and a backslash that need escapes, one with multi-byte characters that
    // the library writes unescaped, and one that needs neither.
    const std::string names[] = {R"(Q"u\o)", "Zoë ✓", "Plain"};
    for (int i = 0; i < 3; ++i) {
        const std::string ticket = login("board-bytes" + std::to_string(i));
        ASSERT_FALSE(ticket.empty());
        const json name = {{"displayName", names[i]}};
        ASSERT_EQ(c.Post(api::kDisplayNamePath, bearer(ticket), name.dump(), "application/json")
                      ->status,
                  200);
        // The scores 300, 299 and 298 put the players on the board in the order of `names`, so the
        // expected rows can be built with the same index.
        const json score = {{"statisticName", "HighScore"}, {"value", 300 - i}};
        ASSERT_EQ(c.Post(api::kStatisticsPath, bearer(ticket), score.dump(), "application/json")
                      ->status,
                  200);
    }
    json rows = json::array();
    for (int i = 0; i < 3; ++i)
        rows.push_back({{"position", i}, {"displayName", names[i]}, {"statValue", 300 - i}});
    // The library's objects sort their keys, so each row is written as displayName, position,
    // statValue, whatever the order above. The hand-written answer has to keep that order, for
    // example {"displayName":"Plain","position":2,"statValue":298}.
    const std::string expected = json{{"leaderboard", rows}}.dump();
    // The identity of the first player again, so this is the account in position 0 and not a
    // fourth one.
    const std::string ticket = login("board-bytes0");
    auto board = c.Get("/v1/leaderboards/HighScore?max=3", bearer(ticket));
    ASSERT_EQ(board->status, 200);
    EXPECT_EQ(board->body, expected);
    // Three rows around the leader on a board of three are the whole board, so the same bytes are
    // expected.
    auto around = c.Get("/v1/leaderboards/HighScore/around-me?max=3", bearer(ticket));
    EXPECT_EQ(around->body, expected);
    // A start beyond the last row gives an empty list and not an error.
    auto empty = c.Get("/v1/leaderboards/HighScore?start=50&max=3", bearer(ticket));
    EXPECT_EQ(empty->body, R"({"leaderboard":[]})");
}

TEST_F(HttpServerTest, ACallSequenceAsTheGameMakesIt) {
    auto c = client();
    auto first = c.Post(api::kLoginPath, R"({"deviceIdentity":"dev0042","createAccount":true})",
                        "application/json");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    auto body = json::parse(first->body);
    EXPECT_TRUE(body["newlyCreated"].get<bool>());
    const std::string ticket = body["ticket"];
    // The same identity once more: the account exists now, so newlyCreated turns false.
    auto again = c.Post(api::kLoginPath, R"({"deviceIdentity":"dev0042","createAccount":true})",
                        "application/json");
    EXPECT_FALSE(json::parse(again->body)["newlyCreated"].get<bool>());

    auto name = c.Post(api::kDisplayNamePath, bearer(ticket), R"({"displayName":"Ace"})",
                       "application/json");
    ASSERT_EQ(name->status, 200);
    EXPECT_EQ(json::parse(name->body)["displayName"], "Ace");
    auto score = c.Post(api::kStatisticsPath, bearer(ticket),
                        R"({"statisticName":"HighScore","value":1234})", "application/json");
    ASSERT_EQ(score->status, 200);
    auto board = c.Get("/v1/leaderboards/HighScore?start=0&max=3", bearer(ticket));
    ASSERT_EQ(board->status, 200);
    EXPECT_EQ(
        json::parse(board->body),
        json::parse(R"({"leaderboard":[{"position":0,"displayName":"Ace","statValue":1234}]})"));
    // The only player on the board, so the rows around this player are the top rows.
    auto around = c.Get("/v1/leaderboards/HighScore/around-me?max=10", bearer(ticket));
    EXPECT_EQ(json::parse(around->body), json::parse(board->body));
    // Sent without a ticket: the health path has to answer anyone.
    auto health = c.Get(api::kHealthPath);
    EXPECT_EQ(health->status, 200);

    // One log line per request, and never a ticket in one. A line is written just after its
    // answer went out, so the last one may still be on its way.
    testsupport::waitUntil([&] {
        std::lock_guard lock(logMutex);
        // Two logins, the name, the score, the two boards and the health check make seven.
        return log.size() >= 7;
    });
    // Taken again because the lambda above let its own lock go on return, and the server may still
    // write to `log`.
    std::lock_guard lock(logMutex);
    EXPECT_EQ(log.size(), 7u);
    for (const std::string& line : log) EXPECT_EQ(line.find(ticket), std::string::npos) << line;
}

TEST_F(HttpServerTest, EveryLimitAndCapIsAnsweredWithItsClientError) {
    // Two accounts, because a name clash needs a second owner: `other` takes "Taken" and the first
    // account then asks for "taken", which must fail in spite of the different case.
    const std::string ticket = login("cap");
    const std::string other = login("other");
    auto c = client();
    ASSERT_EQ(c.Post(api::kDisplayNamePath, bearer(other), R"({"displayName":"Taken"})",
                     "application/json")
                  ->status,
              200);
    struct Case {
        std::string method, path, body;
        bool withTicket;
        int status;
        std::string code;
    };
    // Blanks are harmless to JSON, so the size alone can earn this body its 413.
    const std::string big(5000, ' ');
    // Several rows sit close together to tell the checks apart. An identity of 300 characters fits
    // the body cap but breaks its own limit (400), while 4100 characters already break the cap
    // (413). A number too large for 64 bits and 1e300 are out of range, while "7" and 7.5 are the
    // wrong kind of value. Login with GET is a known path with a wrong method (405), and an
    // unknown path gives 404.
    const std::vector<Case> cases = {
        {"POST", api::kLoginPath, "{\"deviceIdentity\":\"" + std::string(4100, 'x') + "\"}", false,
         413, api::kBodyTooLarge},
        {"POST", api::kStatisticsPath, "{" + big + "}", true, 413, api::kBodyTooLarge},
        {"POST", api::kLoginPath, "{\"deviceIdentity\":\"" + std::string(300, 'x') + "\"}", false,
         400, api::kInvalidDeviceIdentity},
        {"POST", api::kLoginPath, R"({"deviceIdentity":"nobody","createAccount":false})", false,
         404, api::kAccountNotFound},
        {"POST", api::kLoginPath, "{broken", false, 400, api::kInvalidRequest},
        {"POST", api::kLoginPath, "[1,2]", false, 400, api::kInvalidRequest},
        {"POST", api::kLoginPath, R"({"deviceIdentity":["x"]})", false, 400, api::kInvalidRequest},
        {"POST", api::kLoginPath, R"({"deviceIdentity":"x","createAccount":"yes"})", false, 400,
         api::kInvalidRequest},
        {"POST", api::kDisplayNamePath, R"({"displayName":"Fine"})", false, 401,
         api::kNotAuthenticated},
        {"POST", api::kDisplayNamePath, R"({"displayName":"taken"})", true, 409,
         api::kNameNotAvailable},
        {"POST", api::kDisplayNamePath, R"({"displayName":"ab"})", true, 400,
         api::kInvalidDisplayName},
        {"POST", api::kDisplayNamePath, R"({"displayName":12345})", true, 400,
         api::kInvalidRequest},
        {"POST", api::kStatisticsPath, R"({"statisticName":"HighScore","value":-5})", true, 400,
         api::kValueOutOfRange},
        {"POST", api::kStatisticsPath, R"({"statisticName":"HighScore","value":100000001})", true,
         400, api::kValueOutOfRange},
        {"POST", api::kStatisticsPath,
         R"({"statisticName":"HighScore","value":99999999999999999999999})", true, 400,
         api::kValueOutOfRange},
        {"POST", api::kStatisticsPath, R"({"statisticName":"HighScore","value":1e300})", true, 400,
         api::kValueOutOfRange},
        {"POST", api::kStatisticsPath, R"({"statisticName":"HighScore","value":"7"})", true, 400,
         api::kInvalidRequest},
        {"POST", api::kStatisticsPath, R"({"statisticName":"HighScore","value":7.5})", true, 400,
         api::kInvalidRequest},
        {"POST", api::kStatisticsPath, R"({"statisticName":"Lives","value":7})", true, 400,
         api::kUnknownStatistic},
        {"GET", "/v1/leaderboards/HighScore?max=101", "", true, 400, api::kInvalidRequest},
        {"GET", "/v1/leaderboards/HighScore?max=0", "", true, 400, api::kInvalidRequest},
        {"GET", "/v1/leaderboards/HighScore?start=-1", "", true, 400, api::kInvalidRequest},
        {"GET", "/v1/leaderboards/HighScore?start=1x", "", true, 400, api::kInvalidRequest},
        {"GET", "/v1/leaderboards/HighScore?max=99999999999999999999", "", true, 400,
         api::kInvalidRequest},
        {"GET", "/v1/leaderboards/HighScore/around-me?max=101", "", true, 400,
         api::kInvalidRequest},
        {"GET", "/v1/leaderboards/HighScore/around-me", "", false, 401, api::kNotAuthenticated},
        {"GET", "/v1/leaderboards/Other", "", true, 400, api::kUnknownStatistic},
        {"GET", "/v1/nowhere", "", true, 404, api::kNotFound},
        {"GET", api::kLoginPath, "", false, 405, api::kMethodNotAllowed},
        {"DELETE", "/v1/leaderboards/HighScore", "", true, 405, api::kMethodNotAllowed},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method + " " + k.path + " " + k.body.substr(0, 80));
        const auto headers = k.withTicket ? bearer(ticket) : httplib::Headers{};
        httplib::Result r = k.method == "POST" ? c.Post(k.path, headers, k.body, "application/json")
                            : k.method == "GET" ? c.Get(k.path, headers)
                                                : c.Delete(k.path, headers);
        // The error names the path without its query: "/v1/leaderboards/HighScore?max=101" is
        // reported as "/v1/leaderboards/HighScore". Without a "?" find gives npos and substr keeps
        // everything.
        std::string path = k.path.substr(0, k.path.find('?'));
        EXPECT_EQ(errorCode(r, k.status, path), k.code);
    }
}

TEST_F(HttpServerTest, TooManyRequestsCarriesARetryTime) {
    backend::service::ServiceConfig config = backendtest::roomyConfig(clock);
    config.loginPerAddress = {2, std::chrono::seconds(60)};
    config.writesPerAccount = {1, std::chrono::seconds(90)};
    // Replaces the server that SetUp started. The limits count from zero again, so the two logins
    // below are the only ones in the window.
    start(config);
    const std::string ticket = login("a");
    login("b");
    auto c = client();
    auto r = c.Post(api::kLoginPath, R"({"deviceIdentity":"c","createAccount":true})",
                    "application/json");
    EXPECT_EQ(errorCode(r, 429, api::kLoginPath), api::kTooManyRequests);
    // Two logins per 60 s means that one comes free every 30 s. The clock is moved only by the
    // test and stands still here, so the number is exact.
    EXPECT_EQ(r->get_header_value("Retry-After"), "30");
    EXPECT_EQ(json::parse(r->body)["retryAfterSeconds"], 30);
    ASSERT_EQ(c.Post(api::kStatisticsPath, bearer(ticket),
                     R"({"statisticName":"HighScore","value":1})", "application/json")
                  ->status,
              200);
    auto w = c.Post(api::kStatisticsPath, bearer(ticket),
                    R"({"statisticName":"HighScore","value":2})", "application/json");
    EXPECT_EQ(errorCode(w, 429, api::kStatisticsPath), api::kTooManyRequests);
    // One write per 90 s, and the first score just used it, so the whole 90 s remain.
    EXPECT_EQ(w->get_header_value("Retry-After"), "90");
}

}  // namespace

namespace {

// Sends `bytes` on a fresh connection (stopping early when the server closes it) and reads
// until the server closes it or `wait` passes with nothing new; `closed` tells which.
std::string exchangeRaw(int port, const std::string& bytes, int waitSeconds = 10,
                        bool* closed = nullptr) {
    const int fd = connectRaw(port);
    // Holds no status line, so statuses() finds nothing in it and the caller's check fails with
    // this text.
    if (fd < 0) return "no connection";
    timeval wait{waitSeconds, 0};
    // Limits each recv, not the whole exchange: every piece that arrives starts the wait anew.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    for (std::size_t sent = 0; sent < bytes.size();) {
        // Without MSG_NOSIGNAL, sending to a connection that the server already closed would raise
        // SIGPIPE and end the test program. A send may also take only part of the bytes, hence the
        // loop.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // Goes on to the reading below: a server that refuses a large body may answer and close
        // before it was all sent, and that answer is what the test wants.
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
    // Zero is an orderly close, and a reset counts as closed too. A recv that ran into the timeout
    // returns -1 with another errno, so `closed` becomes false. errno is looked at only when n is
    // not 0.
    if (closed) *closed = n == 0 || errno == ECONNRESET;
    ::close(fd);
    return answer;
}

// The status codes of the answers in `text`, in order.
std::vector<int> statuses(const std::string& text) {
    std::vector<int> out;
    for (auto at = text.find("HTTP/1.1 "); at != std::string::npos;
         at = text.find("HTTP/1.1 ", at + 1))
        out.push_back(std::atoi(text.c_str() + at + 9));
    return out;
}

// `headers` must consist of whole lines, each with its own line end, because the next one added
// here closes the head. No length is added, so the caller picks the framing. "Connection: close"
// makes the server end the connection, which spares exchangeRaw its full wait.
std::string post(const std::string& path, const std::string& headers, const std::string& body) {
    return "POST " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers + "\r\n" +
           body;
}

// Puts the body into one chunk with its size in hex, then the empty chunk that ends it: 26 bytes
// go out behind "1a".
std::string chunked(const std::string& body) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", body.size());
    return size + body + "\r\n0\r\n\r\n";
}

}  // namespace

namespace {

// Random hostile requests: broken JSON, wrong kinds, SQL and invalid UTF-8 in names, scores out
// of range, garbage paths and headers. No answer may be a 5xx and the server must go on.
// VANTOR_FUZZ_CASES sets the number of cases (scripts/backend-fuzz runs 100000).
TEST_F(HttpServerTest, HostileRequestsNeverEarnAServerErrorOrStopTheServer) {
    int cases = 3000;
    // atoi gives 0 for text that is no number, and max turns that, or a negative count, into one
    // case.
    if (const char* n = std::getenv("VANTOR_FUZZ_CASES")) cases = std::max(1, std::atoi(n));
    const std::string ticket = login("fuzz");
    // A fixed seed, so the generator gives the same numbers in every run and a failing case can be
    // met again.
    std::mt19937 random(20261224);
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    // Covers every byte value, so quotes, line ends, NUL and broken UTF-8 all turn up in bodies
    // and headers.
    const auto bytes = [&](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(random() % 256);
        return s;
    };
    const std::vector<std::string> paths = {api::kLoginPath,
                                            api::kDisplayNamePath,
                                            api::kStatisticsPath,
                                            "/v1/leaderboards/HighScore",
                                            "/v1/leaderboards/HighScore/around-me",
                                            "/v1/leaderboards/%00",
                                            "/v1/leaderboards/%FF%FE/around-me",
                                            "/v1/",
                                            "/",
                                            "/v1/leaderboards/HighScore/around-me/extra",
                                            "/v1/login/../login"};
    // Pieces of JSON text that are pasted in without quoting. They include the numbers next to the
    // score limit, one step beyond each end of a 64-bit integer, an exponent no double can hold,
    // NaN (which is not JSON), half a surrogate pair, and quotes meant to break out of an SQL
    // string.
    const std::vector<std::string> values = {"0",
                                             "-1",
                                             "100000000",
                                             "100000001",
                                             "1e400",
                                             "-1e400",
                                             "9223372036854775808",
                                             "-9223372036854775809",
                                             "1.5",
                                             "null",
                                             "true",
                                             "\"12\"",
                                             "[]",
                                             "{}",
                                             "NaN",
                                             "\"'; DROP TABLE bests;--\"",
                                             "\"\\ud800\"",
                                             "\"\\u0000abc\"",
                                             "\"Robert'); --\""};
    const std::vector<std::string> queries = {"",
                                              "?max=3",
                                              "?start=0&max=100",
                                              "?max=-3",
                                              "?max=abc",
                                              "?start=99999999999999999999",
                                              "?max=%00",
                                              "?start=1&start=2",
                                              "?max=1e3",
                                              "?max=10&x=" + std::string(200, 'y')};
    // The answers after which the server closes the connection: a request it could not read.
    const std::set<int> kClosing = {400, 413, 415, 431};
    std::size_t framed[3] = {};  // chunked, compressed, pipelined
    auto c = client();
    for (int i = 0; i < cases; ++i) {
        std::string path = pick(paths);
        std::string body;
        switch (random() % 8) {
            case 0:
                body = bytes(random() % 64);
                break;
            case 1:
                body = "{\"deviceIdentity\":" + pick(values) +
                       ",\"createAccount\":" + pick(values) + "}";
                break;
            case 2:
                body = "{\"displayName\":\"" + bytes(random() % 30) + "\"}";
                break;
            case 3:
                body = "{\"displayName\":" + pick(values) + "}";
                break;
            case 4:
                body = "{\"statisticName\":" + pick(values) + ",\"value\":" + pick(values) + "}";
                break;
            case 5:
                body = "{\"statisticName\":\"HighScore\",\"value\":" + pick(values) + "}";
                break;
            case 6:
                // Either 5000 braces, which break the 4096-byte cap, or 100, which pass it and
                // leave the JSON reader with deep, unfinished nesting.
                body = std::string(random() % 2 ? 5000 : 100, '{');
                break;
            default:
                body = "{\"displayName\":\"" + std::string(random() % 10, '\'') + " OR 1=1\"}";
                break;
        }
        httplib::Headers headers;
        // One case in four carries a valid ticket, so that bad bodies also get past the login
        // check. The others have a random ticket, a random header or none at all.
        switch (random() % 4) {
            case 0:
                headers = bearer(ticket);
                break;
            case 1:
                headers = bearer(bytes(64));
                break;
            case 2:
                headers = {{"Authorization", bytes(random() % 100)}};
                break;
            default:
                break;
        }
        // One case in eight goes out as raw bytes in a framing the client library never
        // uses: chunked (sizes right, wrong or huge), with a compressed coding, or pipelined
        // behind other requests. Every answer on the connection must be a 4xx or 2xx, and the
        // connection must end (no hang).
        if (random() % 8 == 0) {
            // `headers` holds at most this one entry. Its random bytes may contain a line end, so
            // the head can fall apart at this point, which is welcome here.
            const std::string auth =
                headers.empty() ? "" : "Authorization: " + headers.begin()->second + "\r\n";
            std::string raw;
            const unsigned framing = random() % 3;
            ++framed[framing];
            std::size_t requests = 1;
            switch (framing) {
                case 0: {
                    std::string chunks;
                    // `n` is drawn once and the loop includes it, which makes one to five chunks.
                    for (int k = 0, n = static_cast<int>(random() % 5); k <= n; ++k) {
                        // Takes a random front part of the body, from nothing up to all of it.
                        const std::string piece = body.substr(0, random() % (body.size() + 1));
                        char size[32];
                        // In turn a correct size, a correct one in capitals with an extension, a
                        // negative one, and one with sixteen zeros added: a piece of 5 bytes then
                        // claims 50000000000000000 in hex, more than 64 bits hold.
                        const char* sizes[] = {"%zx", "%zX;ext=1", "-%zx", "%zx0000000000000000"};
                        std::snprintf(size, sizeof size, sizes[random() % 4], piece.size());
                        chunks += std::string(size) + "\r\n" + piece + "\r\n";
                    }
                    raw = post(path, auth + "Transfer-Encoding: chunked\r\n", chunks + "0\r\n\r\n");
                    break;
                }
                case 1: {
                    const std::string codings[] = {"gzip", "br", "deflate", "x-gzip", "identity"};
                    raw = post(path,
                               auth + "Content-Encoding: " + codings[random() % 5] +
                                   "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n",
                               body);
                    break;
                }
                default: {
                    // Has no "Connection: close", so the server must keep reading behind it. Only
                    // the last request asks for the close.
                    const std::string one = "POST " + path + " HTTP/1.1\r\nHost: x\r\n" + auth +
                                            "Content-Length: " + std::to_string(body.size()) +
                                            "\r\n\r\n" + body;
                    // Two to four requests in all: the loop adds one POST fewer than that, and the
                    // GET behind them is the last.
                    requests = 2 + random() % 3;
                    for (std::size_t k = 1; k < requests; ++k) raw += one;
                    raw += "GET " + path + pick(queries) + " HTTP/1.1\r\nHost: x\r\n" + auth +
                           "Connection: close\r\n\r\n";
                    break;
                }
            }
            bool closed = false;
            const std::string answer = exchangeRaw(port, raw, 30, &closed);
            const std::vector<int> got = statuses(answer);
            // `closed` stays false when 30 s passed without news, so a server that waits forever
            // fails here instead of stopping the run.
            ASSERT_TRUE(closed) << "the connection hung after: " << raw.substr(0, 200);
            ASSERT_FALSE(got.empty()) << "no answer to: " << raw.substr(0, 200);
            // Looks at every answer on the connection, since a server error in the middle of a
            // pipeline would otherwise hide behind a good last one.
            for (int status : got) ASSERT_LT(status, 500) << raw.substr(0, 200);
            // Every request is answered, up to one the server could not read (which it
            // answers, then closes the connection).
            ASSERT_TRUE(got.size() == requests || kClosing.contains(got.back()))
                << got.size() << " answers to " << requests << " requests: " << raw.substr(0, 200);
            continue;
        }
        httplib::Result r = random() % 2 ? c.Post(path, headers, body, "application/json")
                                         : c.Get(path + pick(queries), headers);
        if (!r) {
            // A request the server refused to read may close the connection: start another.
            c.stop();
            continue;
        }
        ASSERT_LT(r->status, 500) << path << " " << body;
        // Refusals must have a JSON object as their body too, not a plain error page.
        ASSERT_TRUE(json::parse(r->body, nullptr, false).is_object()) << r->body;
    }
    // A fresh connection, so the answer does not depend on the state in which the last case left
    // `c`.
    auto health = client().Get(api::kHealthPath);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    std::printf("%d hostile requests: %zu chunked, %zu compressed, %zu pipelined as raw bytes\n",
                cases, framed[0], framed[1], framed[2]);
}

TEST_F(HttpServerTest, SlowAndBrokenClientsAreDroppedWhileOthersAreServed) {
    // Clients that send half a request and then nothing, and one that sends garbage.
    std::vector<int> slow;
    for (int i = 0; i < 4; ++i) {
        const int fd = connectRaw(port);
        ASSERT_GE(fd, 0);
        // The head is complete and promises 100 bytes, of which 4 arrive. It is therefore the wait
        // for the body that has to end these connections.
        const std::string part = "POST /v1/login HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"de";
        ASSERT_GT(::send(fd, part.data(), part.size(), MSG_NOSIGNAL), 0);
        slow.push_back(fd);
    }
    const int garbage = connectRaw(port);
    const std::string noise = "\x16\x03\x01 not http at all\r\n\r\n";
    ::send(garbage, noise.data(), noise.size(), MSG_NOSIGNAL);

    // Asked while all four stalled connections are still open, so a server that let them hold it
    // up would not answer.
    auto health = client().Get(api::kHealthPath);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_FALSE(login("while-slow").empty());

    // The read timeout (1 s here) ends the slow ones: each sees its connection closed.
    for (int fd : slow) {
        // Bounds the wait, so a connection that the server never closes shows up as -1 below
        // instead of hanging the test.
        timeval wait{testsupport::kPatience.count(), 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[512];
        ssize_t n;
        std::string answer;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
        // Zero is the server's orderly close, and -1 would be a timeout or a reset. An answer
        // before the close is allowed as long as it is no 5xx.
        EXPECT_EQ(n, 0) << "the server kept a stalled connection open";
        EXPECT_EQ(answer.find("HTTP/1.1 5"), std::string::npos) << answer;
        ::close(fd);
    }
    char buffer[512];
    const ssize_t n = ::recv(garbage, buffer, sizeof buffer, 0);
    // Closing without a word or answering with a 4xx are both fine. The check for n <= 0 comes
    // first, so no string is built from a negative length.
    EXPECT_TRUE(n <= 0 || std::string(buffer, n).find("HTTP/1.1 4") == 0);
    ::close(garbage);
}

}  // namespace


// Every framing and coding of a body meets the same cap and the same whole-body reading.
TEST_F(HttpServerTest, EveryBodyIsCappedAndReadWholeWhateverItsFraming) {
    const std::string login = R"({"deviceIdentity":"framed","createAccount":true})";
    // About a megabyte, 256 times the cap of 4096, so most of the body is still unsent or unread
    // when the server can already refuse it.
    const std::string big = "{\"deviceIdentity\":\"" + std::string(1 << 20, 'x') + "\"}";
    struct Case {
        const char* what;
        std::string request;
        int status;
        std::string code;
    };
    // The cap counts the body and not its pieces: 3000 chunks of 2 bytes make 6000 and are
    // refused. In the NUL case the length is 39 bytes of JSON, the NUL and 5 more, 45 in all, so a
    // reader that stopped at the NUL would wrongly accept it. That request has no ticket either,
    // so its 400 also shows that the body is judged before the login.
    const std::vector<Case> cases = {
        {"a chunked body within the cap", post(api::kLoginPath, "Transfer-Encoding: chunked\r\n",
                                               chunked(login)),
         200, ""},
        {"a chunked body over the cap",
         post(api::kLoginPath, "Transfer-Encoding: chunked\r\n", chunked(big)), 413,
         api::kBodyTooLarge},
        {"many small chunks over the cap",
         post(api::kLoginPath, "Transfer-Encoding: chunked\r\n",
              [] {
                  std::string s;
                  for (int i = 0; i < 3000; ++i) s += "2\r\n  \r\n";
                  return s + "0\r\n\r\n";
              }()),
         413, api::kBodyTooLarge},
        {"a declared length over the cap",
         post(api::kLoginPath, "Content-Length: " + std::to_string(big.size()) + "\r\n", big), 413,
         api::kBodyTooLarge},
        {"a gzip body", post(api::kLoginPath, "Content-Encoding: gzip\r\nContent-Length: 4\r\n",
                             "\x1f\x8b\x08\x00"),
         415, api::kUnsupportedEncoding},
        {"a brotli body", post(api::kLoginPath, "Content-Encoding: br\r\nContent-Length: 3\r\n",
                               "abc"),
         415, api::kUnsupportedEncoding},
        {"a compressed transfer coding",
         post(api::kLoginPath, "Transfer-Encoding: gzip, chunked\r\n", chunked(login)), 415,
         api::kUnsupportedEncoding},
        {"JSON then a NUL and more",
         post(api::kStatisticsPath, "Content-Length: 45\r\n",
              std::string(R"({"statisticName":"HighScore","value":5})") + '\0' + "junk!"),
         400, api::kInvalidRequest},
        {"JSON then other bytes",
         post(api::kLoginPath, "Content-Length: " + std::to_string(login.size() + 3) + "\r\n",
              login + "{}x"),
         400, api::kInvalidRequest},
        {"a header many reads long, within its cap",
         post(api::kLoginPath, "X-Pad: " + std::string(6000, 'p') + "\r\nTransfer-Encoding: chunked\r\n",
              chunked(login)),
         200, ""},
        {"a header over its cap",
         post(api::kLoginPath, "X-Pad: " + std::string(10000, 'p') + "\r\nContent-Length: 2\r\n",
              "{}"),
         431, api::kInvalidRequest},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string answer = exchangeRaw(port, k.request);
        // Compares the whole list, so the unread rest of a refused body must not be taken for a
        // second request and answered as well.
        ASSERT_EQ(statuses(answer), std::vector<int>{k.status}) << answer.substr(0, 300);
        if (k.code.empty()) continue;
        // The body begins behind the blank line, and the 4 skips that separator.
        const auto body = json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
        EXPECT_EQ(body["code"], k.code) << answer;
    }
}

TEST_F(HttpServerTest, PipelinedRequestsAreAnsweredInOrder) {
    const std::string login = R"({"deviceIdentity":"piped","createAccount":true})";
    const std::string health = "GET /v1/health HTTP/1.1\r\nHost: x\r\n\r\n";
    // The first three requests leave the connection open and the last closes it, which ends the
    // read without waiting for the timeout.
    const std::string answer = exchangeRaw(
        port, health +
                  "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                  std::to_string(login.size()) + "\r\n\r\n" + login + "GET /v1/nowhere HTTP/1.1\r\nHost: x\r\n\r\n" +
                  "GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // Each status belongs to the request in the same place. The 404 in the third must not close
    // the connection, or the last 200 would be missing.
    EXPECT_EQ(statuses(answer), (std::vector<int>{200, 200, 404, 200})) << answer;
    EXPECT_NE(answer.find("\"ticket\""), std::string::npos);
}

// HTTP says a request without a length or chunked framing has no body: it is answered at
// once, and the connection serves the next request.
TEST_F(HttpServerTest, APostWithoutALengthHasAnEmptyBody) {
    const std::string answer = exchangeRaw(
        port, "POST /v1/login HTTP/1.1\r\nHost: x\r\n\r\n"
              "GET /v1/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // The empty body is no JSON, hence the 400. The 200 behind it shows that the next request was
    // not swallowed as the body of the first, and that this 400 keeps the connection open.
    EXPECT_EQ(statuses(answer), (std::vector<int>{400, 200})) << answer;
}

// A client that sends a byte now and then never extends the header's deadline (1 s here):
// it is cut off long before its trickle ends, and others are served all along.
TEST_F(HttpServerTest, AByteAtATimeDoesNotExtendTheDeadline) {
    const int fd = connectRaw(port);
    ASSERT_GE(fd, 0);
    // Over a minute of trickle at 100 ms a byte: far beyond the deadline even on a loaded
    // machine, where the cut still comes after about a second.
    const std::string request = "GET /v1/health HTTP/1.1\r\nHost: x\r\nX-Slow: " +
                                std::string(620, 's') + "\r\n\r\n";
    bool cut = false;
    for (char c : request) {
        // Fails once the system knows that the other side is gone. A first send after the server's
        // close can still succeed, so the look at the receiving side below is needed as well.
        if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) {
            cut = true;
            break;
        }
        char peek;
        // Does not wait: 0 means that the server closed, and -1 usually means that nothing has
        // arrived yet. A byte of an answer is read and dropped, and the loop goes on to the close
        // behind it.
        if (::recv(fd, &peek, 1, MSG_DONTWAIT) == 0) {
            cut = true;
            break;
        }
        // Asked after every byte, so a server that waited on the trickling client would be noticed
        // while it does so.
        EXPECT_EQ(client().Get(api::kHealthPath)->status, 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::close(fd);
    EXPECT_TRUE(cut) << "a trickle of a minute kept its connection past a 1 s deadline";
}

TEST_F(HttpServerTest, ManyOpenConnectionsDoNotStopTheService) {
    std::vector<int> idle;
    for (int i = 0; i < 300; ++i) {
        const int fd = connectRaw(port);
        ASSERT_GE(fd, 0);
        const std::string part = "GET /v1/health HTTP/1.1\r\nHo";
        // Half of the connections stop in the middle of a header and the other half never send a
        // byte, since a server may wait for these in different places.
        if (i % 2) ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        idle.push_back(fd);
    }
    for (int i = 0; i < 20; ++i) {
        // Each round opens a new connection, so the server has to accept and serve more while the
        // 300 are held.
        auto health = client().Get(api::kHealthPath);
        ASSERT_TRUE(health);
        EXPECT_EQ(health->status, 200);
    }
    // A login also goes through the service and the store, which the health check alone may not
    // show.
    EXPECT_FALSE(login("among-many").empty());
    // Closed only after the checks, so the test itself gives up none of the connections early.
    for (int fd : idle) ::close(fd);
}
