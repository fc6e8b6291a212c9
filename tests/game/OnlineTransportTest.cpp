// The online layer of the app on each client the game can be given: the scripted fake, the
// in-process transport on a SQLite file in a temporary folder, and the HTTP transport against
// the real server on a loopback port. Then the HTTP transport against a service that is down,
// slow or answers garbage: the game plays on and logs the failure.
//
// Answers come through the world's main-thread queue: the tests run frames until the outcome
// has arrived, with a generous limit of game time, and never sleep.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "backend/HttpBackendClient.h"
#include "backend/InProcessBackendClient.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/GameController.h"
#include "game/online/ChangeUsernamePupupController.h"
#include "game/online/LeaderboardTableItem.h"
#include "game/online/ServerManager.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/startMenuController.h"
#include "tests/backend/BackendTestSupport.h"
#include "tests/game/OnlineShellWorld.h"
#include "tests/game/ShellSceneFixture.h"
#include "tests/support/Patience.h"
#include "tests/support/ScriptedBackend.h"

namespace shelltest {
namespace {

namespace keys = vantor::keys;
namespace sceneIndex = vantor::sceneIndex;
using engine::LogLevel;
using namespace std::chrono_literals;

enum class Transport { Fake, InProcess, Http, HttpDown, HttpSlow, HttpGarbage };

std::string transportName(const testing::TestParamInfo<Transport>& info) {
    switch (info.param) {
        case Transport::Fake:
            return "Fake";
        case Transport::InProcess:
            return "InProcess";
        case Transport::Http:
            return "Http";
        case Transport::HttpDown:
            return "HttpDown";
        case Transport::HttpSlow:
            return "HttpSlow";
        case Transport::HttpGarbage:
            return "HttpGarbage";
    }
    return "";
}

// A loopback port that takes connections into its backlog and never answers on them.
class SilentPort {
public:
    SilentPort() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(fd_, 64) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port nobody listens on.
std::string closedPortUrl() {
    httplib::Server probe;
    int port = probe.bind_to_any_port("127.0.0.1");
    return "http://127.0.0.1:" + std::to_string(port);
}

// One online service that outlives the runs of the app that use it.
class ServiceUnderTest {
public:
    explicit ServiceUnderTest(Transport kind) : kind_(kind) {
        backend::service::ServiceConfig config;
        const backend::service::RateLimit off{0, std::chrono::milliseconds(0)};
        config.loginPerAccount = config.loginPerAddress = off;
        config.writesPerAccount = config.writesPerAddress = off;
        switch (kind) {
            case Transport::Http:
                server_ = std::make_unique<backendtest::RunningServer>(file(), config);
                url_ = server_->url();
                break;
            case Transport::HttpDown:
                url_ = closedPortUrl();
                break;
            case Transport::HttpSlow:
                silent_ = std::make_unique<SilentPort>();
                url_ = silent_->url();
                break;
            case Transport::HttpGarbage:
                garbage_ = std::make_unique<backendtest::BadServer>(
                    [](const auto&, auto& res) { res.set_content("<html>oops", "text/html"); });
                url_ = garbage_->url();
                break;
            default:
                break;
        }
    }
    Transport kind() const { return kind_; }

    // The client of a run of the app whose world is `world`.
    backend::BackendClient& connect(engine::World& world) {
        switch (kind_) {
            case Transport::Fake:
                if (!fake_)
                    fake_.emplace(world);
                else
                    fake_->answerOn(world);
                own_.reset();
                return *fake_;
            case Transport::InProcess:
                own_.reset();  // one store on the file at a time
                own_ =
                    std::make_unique<backend::InProcessBackendClient>(file(), world.mainThread());
                return *own_;
            default: {
                backend::HttpClientOptions options;
                // A service that is down or never answers fails by the timeout, so it is short
                // there; a service that answers is waited for far longer than it needs on any
                // machine.
                const bool answers = kind_ == Transport::Http || kind_ == Transport::HttpGarbage;
                const auto wait = answers ? std::chrono::milliseconds(testsupport::kPatience)
                                          : std::chrono::milliseconds(300);
                options.connectTimeout = wait;
                options.readTimeout = wait;
                own_.reset();
                own_ =
                    std::make_unique<backend::HttpBackendClient>(url_, world.mainThread(), options);
                return *own_;
            }
        }
    }
    // Ends the run's client before its world goes.
    void disconnect() { own_.reset(); }

private:
    std::filesystem::path file() const { return dir_.path() / "board.db"; }

    Transport kind_;
    testsupport::TempDir dir_;
    std::unique_ptr<backendtest::RunningServer> server_;
    std::unique_ptr<SilentPort> silent_;
    std::unique_ptr<backendtest::BadServer> garbage_;
    std::string url_;
    std::optional<testsupport::ScriptedBackend> fake_;
    std::unique_ptr<backend::BackendClient> own_;
};

// The game's client: records each call the game makes, and what each login answered, and
// passes them on.
class RecordingClient : public backend::BackendClient {
public:
    using Call = testsupport::ScriptedBackend::Call;
    explicit RecordingClient(backend::BackendClient& inner) : inner_(inner) {}

    std::vector<Call> calls;
    std::vector<backend::Outcome<backend::LoginResult>> logins;  // in the order answered

    int count(const std::string& kind) const {
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const Call& c) { return c.kind == kind; }));
    }
    const Call* last(const std::string& kind) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }

    void loginWithDevice(const std::string& identity, bool createAccount,
                         backend::Callback<backend::LoginResult> callback) override {
        calls.push_back({"login", identity, 0, 0, createAccount});
        inner_.loginWithDevice(identity, createAccount,
                               [this, callback = std::move(callback)](const auto& outcome) {
                                   logins.push_back(outcome);
                                   if (callback) callback(outcome);
                               });
    }
    void updateDisplayName(const std::string& name,
                           backend::Callback<backend::DisplayNameResult> callback) override {
        calls.push_back({"name", name});
        inner_.updateDisplayName(name, std::move(callback));
    }
    void updateStatistic(const std::string& statistic, std::int32_t value,
                         backend::Callback<backend::StatisticUpdateResult> callback) override {
        calls.push_back({"score", statistic, value});
        inner_.updateStatistic(statistic, value, std::move(callback));
    }
    void leaderboard(const std::string& statistic, int startPosition, int maxResults,
                     backend::Callback<backend::LeaderboardResult> callback) override {
        calls.push_back({"top", statistic, maxResults, startPosition});
        inner_.leaderboard(statistic, startPosition, maxResults, std::move(callback));
    }
    void leaderboardAroundPlayer(const std::string& statistic, int maxResults,
                                 backend::Callback<backend::LeaderboardResult> callback) override {
        calls.push_back({"around", statistic, maxResults});
        inner_.leaderboardAroundPlayer(statistic, maxResults, std::move(callback));
    }

private:
    backend::BackendClient& inner_;
};

// Game time the tests let pass at most while they wait for an answer. Frames run far faster
// than real time (an empty world runs thousands in a millisecond), so the limit is vast: only a
// game that stopped running frames, or an answer that never comes, reaches it.
constexpr double kPatience = 1e5;

// One run of the app on the service.
struct App : OnlineShellWorld {
    ServiceUnderTest& service;
    backend::BackendClient& client;  // the service's side, for the tests' own set-up
    RecordingClient calls;
    vantor::ShellSettings settings;

    App(ServiceUnderTest& s, bool freshInstall = false)
        : service(s), client(s.connect(world)), calls(client) {
        settings.backendClient = &calls;
        vantor::registerShellScenes(world, settings);
        if (freshInstall) world.prefs().deleteAll();
    }
    ~App() {
        // The answers still on their way are dropped with the client, before the world goes.
        service.disconnect();
    }
    // Runs frames until `done` holds; false when the generous limit came first.
    bool until(const std::function<bool()>& done) {
        return runner.runUntil(done, kPatience).done();
    }
    // A call of the tests' own, straight to the service, answered through the frames.
    template <class T, class Call>
    backend::Outcome<T> await(Call call) {
        std::optional<backend::Outcome<T>> got;
        call([&](const backend::Outcome<T>& o) { got = o; });
        EXPECT_TRUE(until([&] { return got.has_value(); }));
        return got.value_or(backend::Outcome<T>{});
    }
    // Another player's account, by its own identity, with a name and (when given) a score.
    // Made before the app's own login, as the client keeps the ticket of the last login.
    void otherAccount(const std::string& identity, const std::string& name,
                      std::optional<std::int32_t> score = {}) {
        auto login = await<backend::LoginResult>(
            [&](auto cb) { client.loginWithDevice("other-" + identity, true, cb); });
        ASSERT_TRUE(login.result);
        auto named =
            await<backend::DisplayNameResult>([&](auto cb) { client.updateDisplayName(name, cb); });
        ASSERT_TRUE(named.result) << named.failure->report;
        if (!score) return;
        auto scored = await<backend::StatisticUpdateResult>(
            [&](auto cb) { client.updateStatistic("HighScore", *score, cb); });
        ASSERT_TRUE(scored.result);
    }

    // --- the game scene ---
    vantor::GameController* gc = nullptr;
    // A short game in the game scene after the title: saved data as after the first start,
    // the in-game prompts passed, and the last life lost with `score`.
    void play(int score) {
        vantor::firstRunSetup(prefs());
        prefs().setInt(keys::TutorialStep, 1);
        title();
        seconds(1);
        ASSERT_TRUE(until([&] { return !calls.logins.empty(); }));
        ASSERT_TRUE(world.loadSceneNow(sceneIndex::game));
        runner.frame();
        gc = world.findComponent<vantor::GameController>();
        ASSERT_NE(gc, nullptr);
        seconds(1);
        gc->progress.score = score;
        gc->progress.lives = 1;
        gc->killPlayer();
        ASSERT_TRUE(gc->progress.gameEnded);
    }
    bool restartOffered() { return gc->scene.restartButton->object().activeInHierarchy(); }
};

bool startsWithAnIntro(const std::string& line, const std::string& name) {
    for (const char* intro : vantor::startMenuController::welcomeIntro)
        if (line == intro + name) return true;
    return false;
}

class OnlineOn : public testing::TestWithParam<Transport> {
protected:
    ServiceUnderTest service{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Transports, OnlineOn,
                         testing::Values(Transport::Fake, Transport::InProcess, Transport::Http),
                         transportName);

TEST_P(OnlineOn, FirstRunLogsInThenMakesUpANameAndGreetsWithIt) {
    App app(service, true);
    engine::LogCapture log(app.world.log());
    app.title();
    ASSERT_TRUE(app.menu().isFirstGame);
    EXPECT_EQ(app.calls.count("login"), 1) << "the first run logs in at once";
    EXPECT_TRUE(app.shown("Server Popup"));
    EXPECT_EQ(app.text("Server Popup Text"), "Fetching data from server...");
    std::string tipBefore = app.text("Tip Text");
    ASSERT_TRUE(app.until([&] { return app.prefs().getInt(keys::usernameSet) == 1; }));

    std::string code = app.prefs().getString(keys::accountModifierCode);
    EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{4}"))) << code;
    EXPECT_EQ(log.count("NEW MODIFIED ID " + code), 1);
    EXPECT_EQ(app.calls.last("login")->text, "headless-device" + code);
    EXPECT_TRUE(app.calls.last("login")->createAccount);
    ASSERT_EQ(app.calls.logins.size(), 1u);
    ASSERT_TRUE(app.calls.logins[0].result);
    EXPECT_TRUE(app.calls.logins[0].result->newlyCreated);

    std::string name = app.prefs().getString(keys::username);
    EXPECT_TRUE(std::regex_match(name, std::regex("[A-Za-z]+[0-9]{1,4}"))) << name;
    EXPECT_TRUE(log.contains(LogLevel::Error, "Welcome back " + name));
    EXPECT_EQ(app.text("Welcome Text"), "Welcome to Vantor!!! " + name);
    EXPECT_EQ(app.text("Tip Text"), tipBefore) << "the first run keeps the scene's tip";
    EXPECT_FALSE(app.shown("Server Popup"));
    EXPECT_EQ(app.calls.count("name"), 1);
    EXPECT_EQ(app.calls.last("name")->text, name);
    ASSERT_NE(vantor::ServerManager::Instance(app.world), nullptr);
    EXPECT_TRUE(vantor::ServerManager::Instance(app.world)->IsAuthenticated());
}

TEST_P(OnlineOn, LaterRunsGreetAtOnceAndLogInHalfASecondLaterOncePerRun) {
    App app(service);
    app.prefs().setString(keys::username, "QuickKoala42");
    app.prefs().setInt(keys::usernameSet, 1);
    app.prefs().setString(keys::accountModifierCode, "0071");
    app.title();
    EXPECT_TRUE(startsWithAnIntro(app.text("Welcome Text"), "QuickKoala42"))
        << app.text("Welcome Text");
    EXPECT_EQ(app.text("Tip Text").rfind("Tip: ", 0), 0u);
    app.seconds(0.3);
    EXPECT_EQ(app.calls.count("login"), 0);
    app.seconds(0.4);
    ASSERT_EQ(app.calls.count("login"), 1);
    EXPECT_EQ(app.calls.last("login")->text, "headless-device0071") << "a stored code is kept";
    ASSERT_TRUE(app.until([&] { return !app.calls.logins.empty(); }));
    ASSERT_TRUE(app.calls.logins[0].result);
    EXPECT_TRUE(app.calls.logins[0].result->newlyCreated);
    EXPECT_FALSE(app.shown("Server Popup"));
    ASSERT_EQ(app.calls.count("name"), 1) << "a new account gets the stored name";
    EXPECT_EQ(app.calls.last("name")->text, "QuickKoala42");

    // Back from a game: a new greeting, no new login.
    app.title();
    app.seconds(1);
    EXPECT_EQ(app.calls.count("login"), 1);
    EXPECT_TRUE(startsWithAnIntro(app.text("Welcome Text"), "QuickKoala42"));
}

TEST_P(OnlineOn, ANameTakenByAnotherAccountIsSentAfterEachLaterLoginUntilAccepted) {
    // Each element is one run of the app: whether another account holds the stored name.
    int set = 0;
    for (bool taken : {true, true, false, false}) {
        SCOPED_TRACE(taken ? "the name is taken" : "the name is free");
        App app(service);
        app.otherAccount("rival", taken ? "Gravity77" : "Elsewhere77");
        app.prefs().setString(keys::username, "Gravity77");
        app.prefs().setInt(keys::usernameSet, set);
        app.prefs().setString(keys::accountModifierCode, "1234");
        engine::LogCapture log(app.world.log());
        app.title();
        app.seconds(1);
        int sentBefore = set;
        ASSERT_TRUE(app.until([&] { return !app.calls.logins.empty(); }));
        if (!sentBefore) {
            ASSERT_TRUE(app.until([&] {
                return log.count("Username successfully set! ") +
                           log.count("Can't set username!!!!!") >
                       0;
            }));
        }
        EXPECT_EQ(app.calls.count("name"), sentBefore ? 0 : 1);
        EXPECT_EQ(app.prefs().getString(keys::username), "Gravity77");
        set = app.prefs().getInt(keys::usernameSet);
        EXPECT_EQ(set, taken && !sentBefore ? 0 : 1);
    }
}

TEST_P(OnlineOn, TheUsernamePopupsRulesHoldAgainstTheService) {
    struct Case {
        std::string typed;
        std::string message;  // empty: the name is sent, and the service takes it
    };
    const std::string refused =
        "Usernames like that aren't allowed! Attempts at bypassing this block may result in a "
        "leaderboard ban!!!";
    const std::string length = "Usernames must be between 3 and 25 characters!";
    const std::vector<Case> cases{
        {"Abcd", ""},
        {std::string(24, 'z'), ""},
        {"Abc", length},
        {std::string(25, 'z'), length},
        {" Ab ", ""},  // spaces count
        {" Ab", length},
        {"Zo\xc3\xab"
         "1",
         ""},                  // four UTF-16 units, five bytes
        {"Classic", refused},  // a refused entry inside a harmless word
        {"CLASSIC", ""},       // the same letters in upper case
        {"ass", refused},      // refused words before the length
        {"heil hitler", refused},
    };
    App app(service);
    app.prefs().setString(keys::username, "OldName1");
    app.prefs().setInt(keys::usernameSet, 1);
    app.prefs().setString(keys::accountModifierCode, "0005");
    app.title();
    ASSERT_TRUE(app.until([&] { return !app.calls.logins.empty(); }));
    app.popup().ShowChangeUsernamePopup();
    app.runner.frame();
    EXPECT_EQ(app.text("Change Username Title"), "Change username from OldName1?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int sent = app.calls.count("name");
        app.popup().inputField->text = c.typed;
        app.popup().OnSubmit();
        EXPECT_EQ(app.popup().inputField->text, "");
        if (c.message.empty()) {
            ASSERT_EQ(app.calls.count("name"), sent + 1) << app.text("Username Error Text");
            EXPECT_EQ(app.calls.last("name")->text, c.typed);
            const std::string awesome = "Awesome name " + c.typed + "!!!";
            EXPECT_TRUE(app.until([&] {
                return app.shown("Username Error Popup") && app.text("Username Error Text") != "";
            }));
            EXPECT_EQ(app.text("Username Error Text"), awesome);
            EXPECT_EQ(app.prefs().getString(keys::username), c.typed);
        } else {
            EXPECT_EQ(app.calls.count("name"), sent);
            EXPECT_TRUE(app.shown("Username Error Popup"));
            EXPECT_EQ(app.text("Username Error Text"), c.message);
        }
        app.popup().OnErrorClosed();
        app.named("Username Error Text").get<engine::Text>()->text.clear();
    }
}

TEST_P(OnlineOn, ANameAnotherAccountHoldsReachesThePopupAsTaken) {
    App app(service);
    app.otherAccount("leader", "Leader", 9000);
    app.prefs().setString(keys::username, "OldName1");
    app.prefs().setInt(keys::usernameSet, 1);
    app.title();
    ASSERT_TRUE(app.until([&] { return !app.calls.logins.empty(); }));
    app.popup().ShowChangeUsernamePopup();
    app.runner.frame();
    struct Case {
        std::string name, message, stored;
    };
    for (const Case& c : std::vector<Case>{
             {"Leader", "Oops, someone already has that username, ya gotta be quick!", "OldName1"},
             {"Brandnew", "Awesome name Brandnew!!!", "Brandnew"},
         }) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log(app.world.log());
        app.popup().HandleTextSubmitted(c.name);
        ASSERT_TRUE(app.until([&] { return app.text("Username Error Text") == c.message; }))
            << app.text("Username Error Text");
        EXPECT_EQ(app.prefs().getString(keys::username), c.stored);
        EXPECT_TRUE(app.shown("Change Username Popup")) << "the popup stays open";
        if (c.stored == "OldName1") {
            EXPECT_TRUE(log.contains(LogLevel::Error, "Username taken!"));
            EXPECT_TRUE(log.contains(LogLevel::Error, "Username Taken"));
        }
    }
    EXPECT_EQ(app.text("Change Username Title"), "Change username from Brandnew?");
    EXPECT_TRUE(startsWithAnIntro(app.text("Welcome Text"), "Brandnew"));
}

TEST_P(OnlineOn, AGamePlayedToItsEndSubmitsThenShowsTheMergedBoardASecondLater) {
    App app(service);
    app.otherAccount("leader", "Leader", 900000);
    app.play(4321);
    ASSERT_TRUE(app.until([&] { return app.calls.count("score") == 1; }));
    EXPECT_EQ(app.calls.last("score")->text, "HighScore");
    EXPECT_EQ(app.calls.last("score")->number, 4321);
    // The popup comes with the submission's answer, and the fetch a second after it.
    ASSERT_TRUE(app.until([&] { return app.shown("Server Popup"); }));
    EXPECT_EQ(app.calls.count("top"), 0) << "the fetch waits a second";
    app.seconds(0.9);
    EXPECT_EQ(app.calls.count("top"), 0);
    // The board opens once the end's messages are through, with the restart offered.
    ASSERT_TRUE(
        app.until([&] { return app.shown("Leaderboard Panel") && app.rows().size() == 2; }));
    EXPECT_TRUE(app.restartOffered());
    EXPECT_EQ(app.calls.count("top"), 1);
    EXPECT_EQ(app.calls.count("around"), 1);
    EXPECT_FALSE(app.shown("Server Popup"));
    std::string me = app.prefs().getString(keys::username);
    EXPECT_EQ(app.rows(), (std::vector<std::string>{"1|Leader|900,000", "2|" + me + "|4,321"}));
}

TEST_P(OnlineOn, ANewModifierCodeAfterADataWipeMakesANewAccountOnTheSameDevice) {
    std::vector<std::string> codes, names;
    for (std::uint64_t install : {1, 2}) {
        SCOPED_TRACE("install " + std::to_string(install));
        App app(service, true);  // the data folder wiped
        app.world.random().reseed(install);
        app.title();
        ASSERT_TRUE(app.until([&] { return app.prefs().getInt(keys::usernameSet) == 1; }));
        codes.push_back(app.prefs().getString(keys::accountModifierCode));
        names.push_back(app.prefs().getString(keys::username));
        EXPECT_EQ(app.calls.last("login")->text, "headless-device" + codes.back());
        ASSERT_EQ(app.calls.logins.size(), 1u);
        ASSERT_TRUE(app.calls.logins[0].result);
        EXPECT_TRUE(app.calls.logins[0].result->newlyCreated) << "a new account";
        EXPECT_EQ(app.text("Welcome Text"), "Welcome to Vantor!!! " + names.back());
    }
    EXPECT_NE(codes[0], codes[1]);
    EXPECT_NE(names[0], names[1]);
}

// The HTTP transport to a service that is down, slow (never answers, so the client's short
// timeouts end each call) or answering garbage.
class OnlineFailingOn : public testing::TestWithParam<Transport> {
protected:
    ServiceUnderTest service{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Transports, OnlineFailingOn,
                         testing::Values(Transport::HttpDown, Transport::HttpSlow,
                                         Transport::HttpGarbage),
                         transportName);

TEST_P(OnlineFailingOn, TheTitleKeepsRunningFramesWhileTheLoginFailsThenOffersToClose) {
    App app(service);
    app.prefs().setString(keys::username, "QuickKoala42");
    app.prefs().setInt(keys::usernameSet, 1);
    engine::LogCapture log(app.world.log());
    app.title();
    app.seconds(0.5);
    ASSERT_TRUE(app.until([&] { return app.calls.count("login") == 1; }));
    // The call returned at once: frames go on, each with game time, until the answer comes.
    const engine::Time before = app.world.time();
    const headless::RunResult waited =
        app.runner.runUntil([&] { return !app.calls.logins.empty(); }, kPatience);
    ASSERT_TRUE(waited.done());
    EXPECT_GE(waited.frames, 1);
    EXPECT_GT(app.world.time().frameCount, before.frameCount);
    EXPECT_GT(app.world.time().time, before.time);
    ASSERT_TRUE(app.calls.logins[0].failure);
    EXPECT_EQ(app.calls.logins[0].failure->apiEndpoint, "/v1/login");
    EXPECT_TRUE(app.shown("Server Popup"));
    EXPECT_TRUE(app.shown("Server Popup Close Button"));
    EXPECT_EQ(app.text("Server Popup Text"), "Problem Fetching leaderboard data from Server");
    EXPECT_TRUE(log.contains("Error Authenticating Device..."));
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "Something went wrong with calling this EP :( /v1/login"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "Here's some debug information:"));
    EXPECT_TRUE(app.press("Server Popup Close Button"));
    EXPECT_FALSE(app.shown("Server Popup"));

    // The title's board: both lists fail, the popup goes, the failure is logged.
    app.menu().FetchLeaderboard();
    EXPECT_TRUE(app.shown("Server Popup"));
    ASSERT_TRUE(app.until([&] {
        return log.count(
                   "Something went wrong with your API call. Here's some debug "
                   "information:") == 2;
    }));
    EXPECT_FALSE(app.shown("Server Popup"));
    // The board opened on the tap says why it stays empty.
    EXPECT_TRUE(app.shown("Leaderboard Panel"));
    EXPECT_TRUE(app.rows().empty());
    EXPECT_EQ(app.text("Board Status"), "Problem Fetching leaderboard data from Server");
}

TEST_P(OnlineFailingOn, AGameEndsAndOffersARestartWhileTheServiceFails) {
    App app(service);
    engine::LogCapture log(app.world.log());
    app.play(800);
    // The game end logs in again (the title could not), and its failure changes nothing.
    ASSERT_TRUE(app.until([&] { return app.calls.logins.size() == 2; }));
    EXPECT_TRUE(app.calls.logins[1].failure);
    EXPECT_TRUE(app.until([&] { return app.restartOffered(); }));
    app.seconds(2);
    EXPECT_EQ(app.calls.count("score"), 0) << "no submission without a login";
    EXPECT_FALSE(app.shown("Leaderboard Panel"));
    EXPECT_EQ(log.count("Something went wrong with calling this EP :( /v1/login"), 2);
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    app.seconds(1);
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::title);
}

}  // namespace
}  // namespace shelltest
