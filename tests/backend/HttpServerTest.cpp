// The HTTP server on a loopback port: each limit and cap with its 4xx, the shape of errors,
// the request log, hostile input (a seeded fuzz run) and slow clients.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "BackendTestSupport.h"
#include "backend/http/HttpServer.h"
#include "backend/service/Api.h"
#include "tests/support/Patience.h"

namespace {

namespace api = backend::api;
using nlohmann::json;

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override { start(backendtest::roomyConfig(clock)); }
    void TearDown() override { stop(); }

    void start(backend::service::ServiceConfig config) {
        stop();
        store = std::make_unique<backend::store::SqliteStore>(dir.path() / "board.db");
        service = std::make_unique<backend::service::Service>(*store, std::move(config));
        backend::http::HttpServerOptions options;
        options.maxBodyBytes = 4096;
        options.readTimeout = std::chrono::seconds(1);
        options.log = [this](const std::string& line) {
            std::lock_guard lock(logMutex);
            log.push_back(line);
        };
        server = std::make_unique<backend::http::HttpServer>(*service, options);
        port = server->bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->run(); });
        server->waitUntilServing();
    }
    void stop() {
        if (server) server->stop();
        if (thread.joinable()) thread.join();
        server.reset();
        service.reset();
        store.reset();
    }

    httplib::Client client() {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(testsupport::kPatience);
        return c;
    }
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
        if (!r) return "no answer";
        EXPECT_EQ(r->status, status) << r->body;
        auto body = json::parse(r->body, nullptr, false);
        if (!body.is_object() || !body["code"].is_string() || !body["message"].is_string() ||
            body["endpoint"] != path)
            return "bad error body: " + r->body;
        return body["code"];
    }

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

TEST_F(HttpServerTest, ACallSequenceAsTheGameMakesIt) {
    auto c = client();
    auto first = c.Post(api::kLoginPath, R"({"deviceIdentity":"dev0042","createAccount":true})",
                        "application/json");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    auto body = json::parse(first->body);
    EXPECT_TRUE(body["newlyCreated"].get<bool>());
    const std::string ticket = body["ticket"];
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
    auto around = c.Get("/v1/leaderboards/HighScore/around-me?max=10", bearer(ticket));
    EXPECT_EQ(json::parse(around->body), json::parse(board->body));
    auto health = c.Get(api::kHealthPath);
    EXPECT_EQ(health->status, 200);

    // One log line per request, and never a ticket in one. A line is written just after its
    // answer went out, so the last one may still be on its way.
    testsupport::waitUntil([&] {
        std::lock_guard lock(logMutex);
        return log.size() >= 7;
    });
    std::lock_guard lock(logMutex);
    EXPECT_EQ(log.size(), 7u);
    for (const std::string& line : log) EXPECT_EQ(line.find(ticket), std::string::npos) << line;
}

TEST_F(HttpServerTest, EveryLimitAndCapIsAnsweredWithItsClientError) {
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
    const std::string big(5000, ' ');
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
        std::string path = k.path.substr(0, k.path.find('?'));
        EXPECT_EQ(errorCode(r, k.status, path), k.code);
    }
}

TEST_F(HttpServerTest, TooManyRequestsCarriesARetryTime) {
    backend::service::ServiceConfig config = backendtest::roomyConfig(clock);
    config.loginPerAddress = {2, std::chrono::seconds(60)};
    config.writesPerAccount = {1, std::chrono::seconds(90)};
    start(config);
    const std::string ticket = login("a");
    login("b");
    auto c = client();
    auto r = c.Post(api::kLoginPath, R"({"deviceIdentity":"c","createAccount":true})",
                    "application/json");
    EXPECT_EQ(errorCode(r, 429, api::kLoginPath), api::kTooManyRequests);
    EXPECT_EQ(r->get_header_value("Retry-After"), "30");
    EXPECT_EQ(json::parse(r->body)["retryAfterSeconds"], 30);
    ASSERT_EQ(c.Post(api::kStatisticsPath, bearer(ticket),
                     R"({"statisticName":"HighScore","value":1})", "application/json")
                  ->status,
              200);
    auto w = c.Post(api::kStatisticsPath, bearer(ticket),
                    R"({"statisticName":"HighScore","value":2})", "application/json");
    EXPECT_EQ(errorCode(w, 429, api::kStatisticsPath), api::kTooManyRequests);
    EXPECT_EQ(w->get_header_value("Retry-After"), "90");
}

// Random hostile requests: broken JSON, wrong kinds, SQL and invalid UTF-8 in names, scores out
// of range, garbage paths and headers. No answer may be a 5xx and the server must go on.
// VANTOR_FUZZ_CASES sets the number of cases (scripts/backend-fuzz runs 100000).
TEST_F(HttpServerTest, HostileRequestsNeverEarnAServerErrorOrStopTheServer) {
    int cases = 3000;
    if (const char* n = std::getenv("VANTOR_FUZZ_CASES")) cases = std::max(1, std::atoi(n));
    const std::string ticket = login("fuzz");
    std::mt19937 random(20261224);
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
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
                body = std::string(random() % 2 ? 5000 : 100, '{');
                break;
            default:
                body = "{\"displayName\":\"" + std::string(random() % 10, '\'') + " OR 1=1\"}";
                break;
        }
        httplib::Headers headers;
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
        httplib::Result r = random() % 2 ? c.Post(path, headers, body, "application/json")
                                         : c.Get(path + pick(queries), headers);
        if (!r) {
            // A request the server refused to read may close the connection: start another.
            c.stop();
            continue;
        }
        ASSERT_LT(r->status, 500) << path << " " << body;
        ASSERT_TRUE(json::parse(r->body, nullptr, false).is_object()) << r->body;
    }
    auto health = client().Get(api::kHealthPath);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

// Opens a raw connection to the server.
int connectRaw(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(HttpServerTest, SlowAndBrokenClientsAreDroppedWhileOthersAreServed) {
    // Clients that send half a request and then nothing, and one that sends garbage.
    std::vector<int> slow;
    for (int i = 0; i < 4; ++i) {
        const int fd = connectRaw(port);
        ASSERT_GE(fd, 0);
        const std::string part = "POST /v1/login HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"de";
        ASSERT_GT(::send(fd, part.data(), part.size(), MSG_NOSIGNAL), 0);
        slow.push_back(fd);
    }
    const int garbage = connectRaw(port);
    const std::string noise = "\x16\x03\x01 not http at all\r\n\r\n";
    ::send(garbage, noise.data(), noise.size(), MSG_NOSIGNAL);

    auto health = client().Get(api::kHealthPath);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_FALSE(login("while-slow").empty());

    // The read timeout (1 s here) ends the slow ones: each sees its connection closed.
    for (int fd : slow) {
        timeval wait{testsupport::kPatience.count(), 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[512];
        ssize_t n;
        std::string answer;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
        EXPECT_EQ(n, 0) << "the server kept a stalled connection open";
        EXPECT_EQ(answer.find("HTTP/1.1 5"), std::string::npos) << answer;
        ::close(fd);
    }
    char buffer[512];
    const ssize_t n = ::recv(garbage, buffer, sizeof buffer, 0);
    EXPECT_TRUE(n <= 0 || std::string(buffer, n).find("HTTP/1.1 4") == 0);
    ::close(garbage);
}

}  // namespace
