// The game's transports: HTTP against the real server on loopback, and in process on a file.
// Answers arrive only through the main-thread queue; a service that is down or answers
// garbage gives a Failure, and no call blocks its caller.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "BackendTestSupport.h"
#include "backend/HttpBackendClient.h"
#include "backend/InProcessBackendClient.h"
#include "backend/http/HttpServer.h"
#include "backend/service/Api.h"
#include "engine/MainThreadQueue.h"
#include "tests/support/Patience.h"

namespace {

namespace api = backend::api;
using namespace std::chrono_literals;
using backend::BackendClient;

using backendtest::BadServer;
using backendtest::RunningServer;

// Runs the queue as the world does between frames until `done` (or the patience is used up).
template <class Done>
bool pump(engine::MainThreadQueue& queue, Done done) {
    // Callbacks run inside runPending, between two checks of `done`, so a test can read its slots
    // without a lock. False means the patience ran out first, so callers assert the result before
    // they touch an outcome.
    return testsupport::waitUntil(done, [&queue] { queue.runPending(); });
}

// Keeps the answer of one call. The empty optional means that nothing was delivered yet, which
// differs from a delivered Failure: that one fills `outcome` and leaves its `result` empty.
template <class T>
struct Slot {
    std::optional<backend::Outcome<T>> outcome;
    // The callback holds `this`, so the Slot must keep its address and live until the answer was
    // delivered.
    backend::Callback<T> callback() {
        return [this](const backend::Outcome<T>& o) { outcome = o; };
    }
};

// The whole flow the game makes, through either transport.
void playTheGameFlow(BackendClient& client, engine::MainThreadQueue& queue) {
    Slot<backend::LoginResult> login;
    // The two adjacent literals join into "device-770042", the identity that the in-process test
    // logs in with again after it reopened the file. Changing one place alone would break that
    // test.
    client.loginWithDevice(
        "device-77"
        "0042",
        true, login.callback());
    // Nothing runs inside the call: the answer waits for the queue.
    EXPECT_FALSE(login.outcome);
    ASSERT_TRUE(pump(queue, [&] { return login.outcome.has_value(); }));
    // The text after << is evaluated only when the assertion fails, so `failure` is dereferenced
    // only when there is no result.
    ASSERT_TRUE(login.outcome->result) << login.outcome->failure->report;
    // Holds only on a board that has never seen this device, so each caller hands in a client on a
    // fresh folder.
    EXPECT_TRUE(login.outcome->result->newlyCreated);

    // Several calls outstanding at once, answered in order.
    Slot<backend::DisplayNameResult> name;
    Slot<backend::StatisticUpdateResult> score;
    Slot<backend::LeaderboardResult> top;
    Slot<backend::LeaderboardResult> around;
    // Filled by the callbacks as they run. Each one stores its outcome before it pushes its
    // number, so a size of 4 also means that all four outcomes are there to read.
    std::vector<int> order;
    client.updateDisplayName("Pilot", [&](const auto& o) {
        name.outcome = o;
        order.push_back(1);
    });
    // Sent before the two board calls without waiting for its answer. Both boards must already
    // show 4200 and "Pilot", so the calls have to take effect in the order they were made, not
    // just be answered in it.
    client.updateStatistic(api::kHighScore, 4200, [&](const auto& o) {
        score.outcome = o;
        order.push_back(2);
    });
    client.leaderboard(api::kHighScore, 0, 3, [&](const auto& o) {
        top.outcome = o;
        order.push_back(3);
    });
    client.leaderboardAroundPlayer(api::kHighScore, 10, [&](const auto& o) {
        around.outcome = o;
        order.push_back(4);
    });
    ASSERT_TRUE(pump(queue, [&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(name.outcome->result);
    EXPECT_EQ(name.outcome->result->displayName, "Pilot");
    ASSERT_TRUE(score.outcome->result);
    // With one player on the board, the top list and the list around that player must be the same
    // single row. Positions count from 0.
    for (auto* board : {&top, &around}) {
        ASSERT_TRUE(board->outcome->result);
        ASSERT_EQ(board->outcome->result->leaderboard.size(), 1u);
        const backend::LeaderboardEntry& e = board->outcome->result->leaderboard[0];
        EXPECT_EQ(e.position, 0);
        EXPECT_EQ(e.displayName, "Pilot");
        EXPECT_EQ(e.statValue, 4200);
    }

    // A refused value and a taken name come back as failures with their codes.
    Slot<backend::StatisticUpdateResult> refused;
    client.updateStatistic(api::kHighScore, -1, refused.callback());
    ASSERT_TRUE(pump(queue, [&] { return refused.outcome.has_value(); }));
    ASSERT_TRUE(refused.outcome->failure);
    // This function runs over both transports, so the in-process one must report the same code,
    // HTTP status and endpoint path as the real server, although no HTTP is involved there.
    EXPECT_EQ(refused.outcome->failure->errorCode, api::kValueOutOfRange);
    EXPECT_EQ(refused.outcome->failure->httpStatus, 400);
    EXPECT_EQ(refused.outcome->failure->apiEndpoint, api::kStatisticsPath);

    // A second login on the same client switches the player: the calls below act for the new
    // account, which has neither a name nor a score.
    Slot<backend::LoginResult> second;
    client.loginWithDevice("device-770043", true, second.callback());
    ASSERT_TRUE(pump(queue, [&] { return second.outcome.has_value(); }));
    ASSERT_TRUE(second.outcome->result);
    EXPECT_TRUE(second.outcome->result->newlyCreated);
    Slot<backend::DisplayNameResult> taken;
    // Differs from the first player's "Pilot" only in case and must still count as taken.
    client.updateDisplayName("PILOT", taken.callback());
    ASSERT_TRUE(pump(queue, [&] { return taken.outcome.has_value(); }));
    ASSERT_TRUE(taken.outcome->failure);
    EXPECT_EQ(taken.outcome->failure->errorCode, api::kNameNotAvailable);
    EXPECT_EQ(taken.outcome->failure->httpStatus, 409);
    EXPECT_EQ(taken.outcome->failure->apiEndpoint, api::kDisplayNamePath);
    EXPECT_NE(taken.outcome->failure->report.find("NameNotAvailable"), std::string::npos);
    Slot<backend::LeaderboardResult> none;
    // The second account never stored a score. That gives a successful, empty list and not a
    // failure, so a caller must handle an empty board apart from an error.
    client.leaderboardAroundPlayer(api::kHighScore, 10, none.callback());
    ASSERT_TRUE(pump(queue, [&] { return none.outcome.has_value(); }));
    ASSERT_TRUE(none.outcome->result);
    EXPECT_TRUE(none.outcome->result->leaderboard.empty());
}

TEST(ClientTest, TheHttpTransportPlaysTheGameFlowAgainstTheRealServer) {
    testsupport::TempDir dir;
    // Locals end in reverse order: first the client, then the queue it was given, then the server,
    // and the folder with the board file last.
    RunningServer server(dir.path() / "board.db");
    engine::MainThreadQueue queue;
    backend::HttpBackendClient client(server.url(), queue);
    playTheGameFlow(client, queue);
}

TEST(ClientTest, TheInProcessTransportPlaysTheGameFlowOnAFile) {
    testsupport::TempDir dir;
    // Declared outside the inner block because both clients below use it.
    engine::MainThreadQueue queue;
    {
        // The block ends this client, and with it its hold on the file, before the second client
        // opens the same path.
        backend::InProcessBackendClient client(dir.path() / "board.db", queue);
        ASSERT_EQ(client.openError(), "");
        playTheGameFlow(client, queue);
    }
    // The file keeps the board for the next run.
    backend::InProcessBackendClient again(dir.path() / "board.db", queue);
    Slot<backend::LoginResult> login;
    again.loginWithDevice("device-770042", true, login.callback());
    ASSERT_TRUE(pump(queue, [&] { return login.outcome.has_value(); }));
    // False shows that the account was read back from the file: the same identity on an empty
    // board would be created anew.
    EXPECT_FALSE(login.outcome->result->newlyCreated);
}

TEST(ClientTest, AnUnusableFileGivesFailuresNotACrash) {
    testsupport::TempDir dir;
    {
        // The block closes the stream, so the junk is written out before the client opens the
        // file.
        std::ofstream junk(dir.path() / "board.db", std::ios::binary);
        // An SQLite database starts with a fixed header text. A file filled with one repeated byte
        // lacks it, so SQLite refuses it as a database.
        junk << std::string(8192, '\x5a');
    }
    engine::MainThreadQueue queue;
    backend::InProcessBackendClient client(dir.path() / "board.db", queue);
    // The constructor does not throw on a bad file: it keeps the reason in openError, and the
    // client stays usable.
    EXPECT_NE(client.openError(), "");
    Slot<backend::LoginResult> login;
    client.loginWithDevice("d", true, login.callback());
    // Even a failure known since construction must wait for the queue, so game code never sees its
    // callback run inside its own call.
    EXPECT_FALSE(login.outcome);
    ASSERT_TRUE(pump(queue, [&] { return login.outcome.has_value(); }));
    ASSERT_TRUE(login.outcome->failure);
    EXPECT_EQ(login.outcome->failure->errorCode, api::kServiceUnavailable);
}

TEST(ClientTest, AServiceThatIsDownOrAnswersGarbageGivesFailuresWithoutBlocking) {
    // Set by the test and read on the server's threads, hence atomic. It is declared before
    // `cases` because the slow answer keeps a reference to it.
    std::atomic<bool> answersHeld{false};
    struct Case {
        std::string name;
        std::function<void(const httplib::Request&, httplib::Response&)> answer;
        int status;  // 0: no answer came (the client gave up)
        // Empty where the server sent an error status without a JSON error body: there is no code
        // to pass on, and the client makes none up.
        std::string code;
    };
    const std::vector<Case> cases = {
        {"not json", [](const auto&, auto& res) { res.set_content("<html>oops", "text/html"); },
         200, "InvalidResponse"},
        {"wrong fields",
         [](const auto&, auto& res) {
             // Valid JSON with a wrong type for both calls: `newlyCreated` is a number for the
             // login and `position` is a string for the board. One body thus tests both readers.
             res.set_content(R"({"leaderboard":[{"position":"x"}],"newlyCreated":1})",
                             "application/json");
         },
         200, "InvalidResponse"},
        {"a 500 page",
         [](const auto&, auto& res) {
             res.status = 500;
             res.set_content("boom", "text/plain");
         },
         500, ""},
        // Holds its answer until the case is over: only the client's timeout ends the wait.
        {"too slow",
         [&answersHeld](const auto&, auto& res) {
             // The wait is bounded, so the server's thread gets free again even if the flag were
             // never cleared.
             testsupport::waitUntil([&] { return !answersHeld.load(); });
             res.set_content("{}", "application/json");
         },
         0, ""},
    };
    // Only the held answer is meant to use up the client's time. Every other answer is waited
    // for as long as a loaded machine needs, or a slow answer would pass for a failure.
    backend::HttpClientOptions options;
    options.connectTimeout = 500ms;
    options.readTimeout = 500ms;
    backend::HttpClientOptions patient;
    patient.connectTimeout = patient.readTimeout = testsupport::kPatience;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Must be set before the client exists: a slow answer that started with the flag still
        // false would return at once and the timeout would never be tested.
        answersHeld = true;
        BadServer bad(k.answer);
        // Lets a held answer go before the server stops (members end in reverse order).
        struct Release {
            std::atomic<bool>& held;
            ~Release() { held = false; }
        } release{answersHeld};
        engine::MainThreadQueue queue;
        // Status 0 marks the one case that has to time out, so it alone gets the short limits.
        backend::HttpBackendClient client("http://127.0.0.1:" + std::to_string(bad.port), queue,
                                          k.status == 0 ? options : patient);
        Slot<backend::LoginResult> login;
        Slot<backend::LeaderboardResult> board;
        // One POST and one GET, because BadServer registers its answer for both methods and the
        // client has to cope with garbage on either.
        client.loginWithDevice("d", true, login.callback());
        client.leaderboard(api::kHighScore, 0, 3, board.callback());
        // The calls only queue work: no answer is there before the queue runs.
        EXPECT_FALSE(login.outcome);
        EXPECT_FALSE(board.outcome);
        ASSERT_TRUE(pump(queue, [&] { return login.outcome && board.outcome; }));
        // The list copies the optionals without looking inside, so a call that wrongly succeeded
        // is reported by ASSERT_TRUE(f) instead of being dereferenced.
        for (const std::optional<backend::Failure>& f :
             {login.outcome->failure, board.outcome->failure}) {
            ASSERT_TRUE(f);
            // An unreadable body keeps the status it came with: "not json" fails with 200, and
            // only a call without any answer reports 0.
            EXPECT_EQ(f->httpStatus, k.status);
            EXPECT_EQ(f->errorCode, k.code);
            EXPECT_FALSE(f->report.empty());
        }
        EXPECT_EQ(login.outcome->failure->apiEndpoint, api::kLoginPath);
        // The endpoint is the bare path: the start and max values passed to the call do not show
        // up in it.
        EXPECT_EQ(board.outcome->failure->apiEndpoint, "/v1/leaderboards/HighScore");
    }

    // Nobody listening at all, and an address that is no URL.
    int freePort;
    {
        httplib::Server probe;
        freePort = probe.bind_to_any_port("127.0.0.1");
    }
    // Both URLs must end like a timeout does, as a failure with status 0 that still names the
    // endpoint. The short limits in `options` bound the wait.
    for (const std::string& url :
         {"http://127.0.0.1:" + std::to_string(freePort), std::string("not a url")}) {
        engine::MainThreadQueue queue;
        backend::HttpBackendClient client(url, queue, options);
        Slot<backend::StatisticUpdateResult> score;
        client.updateStatistic(api::kHighScore, 5, score.callback());
        ASSERT_TRUE(pump(queue, [&] { return score.outcome.has_value(); })) << url;
        ASSERT_TRUE(score.outcome->failure);
        EXPECT_EQ(score.outcome->failure->httpStatus, 0);
        EXPECT_EQ(score.outcome->failure->apiEndpoint, api::kStatisticsPath);
    }
}

}  // namespace

namespace {

TEST(ClientTest, TheHttpTransportSpeaksHttpsToAServerWithACertificate) {
    testsupport::TempDir dir;
    const auto cert = dir.path() / "cert.pem";
    const auto key = dir.path() / "key.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "the openssl tool is needed";
    backend::store::SqliteStore store(dir.path() / "board.db");
    backend::service::Service service(store);
    backend::http::HttpServerOptions options;
    options.certFile = cert.string();
    options.keyFile = key.string();
    backend::http::HttpServer server(service, options);
    ASSERT_TRUE(server.valid());
    // Bound before the thread starts, so the port is known for the URL and waitUntilServing covers
    // the rest of the start.
    const int port = server.bind("127.0.0.1", 0);
    std::thread serving([&] { server.run(); });
    server.waitUntilServing();
    const std::string url = "https://127.0.0.1:" + std::to_string(port);

    engine::MainThreadQueue queue;
    {
        backend::HttpClientOptions trusted;
        // A self-signed certificate is its own issuer, so naming it as the CA file is enough for
        // the check to pass.
        trusted.caFile = cert.string();
        backend::HttpBackendClient client(url, queue, trusted);
        Slot<backend::LoginResult> login;
        client.loginWithDevice("tls-device", true, login.callback());
        ASSERT_TRUE(pump(queue, [&] { return login.outcome.has_value(); }));
        ASSERT_TRUE(login.outcome->result) << login.outcome->failure->report;
        EXPECT_TRUE(login.outcome->result->newlyCreated);
    }
    {
        // Without the certificate among its trusted ones the client refuses the server.
        backend::HttpBackendClient client(url, queue);
        Slot<backend::LoginResult> login;
        client.loginWithDevice("tls-device", true, login.callback());
        ASSERT_TRUE(pump(queue, [&] { return login.outcome.has_value(); }));
        ASSERT_TRUE(login.outcome->failure);
        // The refusal happens in the TLS handshake, before any HTTP is exchanged, so there is no
        // status to report.
        EXPECT_EQ(login.outcome->failure->httpStatus, 0);
    }
    // Makes run() return, without which the join would wait forever. Both come before the locals
    // end, because the thread uses the server, the service and the store.
    server.stop();
    serving.join();
}

}  // namespace
