// The online layer on a scripted service injected as the app's client: login and the account
// code, usernames, the title's greeting, the leaderboards and the game end's submission, and a
// service that is down, slow or answers garbage.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "backend/InProcessBackendClient.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/GameController.h"
#include "game/online/BackendLogin.h"
#include "game/online/BoardRequests.h"
#include "game/online/ChangeUsernamePupupController.h"
#include "game/online/LeaderboardController.h"
#include "game/online/LeaderboardTableItem.h"
#include "game/online/ServerManager.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/startMenuController.h"
#include "tests/game/OnlineShellWorld.h"
#include "tests/game/ShellSceneFixture.h"
#include "tests/support/ScriptedBackend.h"

namespace shelltest {
namespace {

namespace keys = vantor::keys;
namespace sceneIndex = vantor::sceneIndex;
using engine::LogLevel;

// Runs the shell against a scripted service and checks what a player and a maintainer would see:
// stored preferences, texts, shown panels, log lines and the calls the service recorded. OnlineApp
// hands the service to the scenes through the settings; GameEnd adds a game played to its end
// after the title. A test sets the service's switches before the step whose call they should
// affect, loads the title, lets the world run for a while so that answers can arrive, and then
// looks. Loops build a new app per case where one case's stored data would disturb the next.
struct OnlineApp : OnlineShellWorld {
    testsupport::ScriptedBackend service{world};
    vantor::ShellSettings settings;

    explicit OnlineApp(bool freshInstall = false) {
        settings.backendClient = &service;
        vantor::registerShellScenes(world, settings);
        // With the preferences wiped before a title is loaded, the title takes this for the first
        // game; without the wipe the app behaves as on a later run.
        if (freshInstall) world.prefs().deleteAll();
    }
};

// Compares the whole line, not just its start: an intro followed directly by the name and nothing
// after it. The intro can be any in the list, so a test cannot expect one fixed text.
bool startsWithAnIntro(const std::string& line, const std::string& name) {
    for (const char* intro : vantor::startMenuController::welcomeIntro)
        if (line == intro + name) return true;
    return false;
}

TEST(Online, FirstRunLogsInThenMakesUpANameAndGreetsWithIt) {
    // Both outcomes must lead to the same name, greeting and closed box. They differ only in the
    // confirmed flag and in whether the server manager counts as authenticated.
    for (bool serviceDown : {false, true}) {
        SCOPED_TRACE(serviceDown ? "login fails" : "login succeeds");
        OnlineApp app(true);
        // Has to come before title(), because the first run sends its login while the title loads.
        app.service.down = serviceDown;
        engine::LogCapture log(app.world.log());
        app.title();
        ASSERT_TRUE(app.menu().isFirstGame);
        EXPECT_EQ(app.service.count("login"), 1) << "the first run logs in at once";
        EXPECT_TRUE(app.shown("Server Popup"));
        EXPECT_EQ(app.text("Server Popup Text"), "Fetching data from server...");
        std::string tipBefore = app.text("Tip Text");
        app.seconds(0.2);

        std::string code = app.prefs().getString(keys::accountModifierCode);
        // The code is kept as a string of four digits, so leading zeros survive and the identifier
        // sent below is the device name with the code appended.
        EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{4}"))) << code;
        EXPECT_EQ(log.count("NEW MODIFIED ID " + code), 1);
        EXPECT_EQ(app.service.last("login")->text, "headless-device" + code);
        EXPECT_TRUE(app.service.last("login")->createAccount);

        std::string name = app.prefs().getString(keys::username);
        EXPECT_TRUE(std::regex_match(name, std::regex("[A-Za-z]+[0-9]{1,4}"))) << name;
        // From 8 to 21 characters lies within the 4 to 24 that the username popup accepts, so a
        // made-up name would pass its length rule.
        EXPECT_GE(name.size(), 8u);
        EXPECT_LE(name.size(), 21u);
        EXPECT_TRUE(log.contains(LogLevel::Error, "Welcome back " + name));
        EXPECT_EQ(app.text("Welcome Text"), "Welcome to Vantor!!! " + name);
        EXPECT_EQ(app.text("Tip Text"), tipBefore) << "the first run keeps the scene's tip";
        EXPECT_FALSE(app.shown("Server Popup"));
        // The name is sent once even when the login failed; the flag below is set only if the
        // service accepted it.
        EXPECT_EQ(app.service.count("name"), 1);
        EXPECT_EQ(app.prefs().getInt(keys::usernameSet), serviceDown ? 0 : 1);
        ASSERT_NE(vantor::ServerManager::Instance(app.world), nullptr);
        EXPECT_EQ(vantor::ServerManager::Instance(app.world)->IsAuthenticated(), !serviceDown);
    }
}

TEST(Online, LaterRunsGreetAtOnceAndLogInHalfASecondLaterOncePerRun) {
    OnlineApp app;
    app.prefs().setString(keys::username, "QuickKoala42");
    app.prefs().setInt(keys::usernameSet, 1);
    app.prefs().setString(keys::accountModifierCode, "0071");
    app.title();
    EXPECT_TRUE(startsWithAnIntro(app.text("Welcome Text"), "QuickKoala42"))
        << app.text("Welcome Text");
    EXPECT_EQ(app.text("Tip Text").rfind("Tip: ", 0), 0u);
    // Brackets the half-second wait: no login after 0.3 seconds, exactly one after 0.7.
    app.seconds(0.3);
    EXPECT_EQ(app.service.count("login"), 0);
    app.seconds(0.4);
    ASSERT_EQ(app.service.count("login"), 1);
    EXPECT_EQ(app.service.last("login")->text, "headless-device0071") << "a stored code is kept";
    app.seconds(0.1);
    EXPECT_FALSE(app.shown("Server Popup"));
    EXPECT_EQ(app.service.count("name"), 1) << "a new account gets the stored name";

    // Back from a game: a new greeting, no new login.
    app.title();
    // Twice the login's delay, so a second login would have shown up in the count by now.
    app.seconds(1);
    EXPECT_EQ(app.service.count("login"), 1);
    EXPECT_TRUE(startsWithAnIntro(app.text("Welcome Text"), "QuickKoala42"));
}

TEST(Online, AFailedLaterLoginWaitsForTheCloseControl) {
    OnlineApp app;
    app.service.down = true;
    engine::LogCapture log(app.world.log());
    app.title();
    // Long enough for the delayed login to go out and fail. Unlike on the first run, where the box
    // goes after a failure too, it stays here until its button is pressed.
    app.seconds(1);
    EXPECT_TRUE(app.shown("Server Popup"));
    EXPECT_TRUE(app.shown("Server Popup Close Button"));
    EXPECT_EQ(app.text("Server Popup Text"), "Problem Fetching leaderboard data from Server");
    EXPECT_TRUE(log.contains("Error Authenticating Device..."));
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "Something went wrong with calling this EP :( /v1/login"));
    EXPECT_TRUE(app.press("Server Popup Close Button"));
    EXPECT_FALSE(app.shown("Server Popup"));
}

TEST(Online, AnUnconfirmedNameIsSentAfterEachLaterLoginUntilAccepted) {
    // Each element is one run of the app: whether the service takes names on that run.
    std::string stored;
    int set = 0;
    // The runs in turn: a name is made up but refused, flag 0; the stored name is sent once and
    // refused, flag 0; it is sent once and accepted, flag 1; nothing is sent, as the flag is
    // already set.
    for (bool acceptsNames : {false, false, true, true}) {
        OnlineApp app;
        app.prefs().setString(keys::username, stored);
        app.prefs().setInt(keys::usernameSet, set);
        // The key is the device name plus the code stored below. For an unknown account the login
        // would send the stored name even with the flag set, and the last run would no longer
        // count zero.
        app.service.names["headless-device1234"] = "old";  // the account exists
        app.prefs().setString(keys::accountModifierCode, "1234");
        if (!acceptsNames) app.service.failing.insert("name");
        app.title();
        app.seconds(1);
        // Kept from before the run, since `set` is overwritten below with what this run stored.
        int sentBefore = set;
        // An empty name is made up first, then sent again: twice on the first run.
        EXPECT_EQ(app.service.count("name"), sentBefore ? 0 : (stored.empty() ? 2 : 1));
        // A new app starts with its own preferences, so the name and flag are carried from run to
        // run by hand.
        stored = app.prefs().getString(keys::username);
        set = app.prefs().getInt(keys::usernameSet);
        EXPECT_FALSE(stored.empty());
        EXPECT_EQ(set, acceptsNames || sentBefore ? 1 : 0);
    }
}

TEST(Online, TheUsernamePopupsRules) {
    struct Case {
        std::string typed;
        std::string message;  // empty: the name is sent
    };
    const std::string refused =
        "Usernames like that aren't allowed! Attempts at bypassing this block may result in a "
        "leaderboard ban!!!";
    const std::string length = "Usernames must be between 3 and 25 characters!";
    // The limits in the message are themselves refused: 3 and 25 characters fail, 4 and 24 pass.
    // Length is counted untrimmed in UTF-16 units, the refused words are matched with regard to
    // case, and they are checked first, so "ass" gets the refusal and not the length message.
    const std::vector<Case> cases{
        {"Abcd", ""},
        {std::string(24, 'z'), ""},
        {"Abc", length},
        {std::string(25, 'z'), length},
        {" Ab ", ""},  // spaces count
        {" Ab", length},
        {"Zoë1", ""},          // four UTF-16 units, five bytes
        {"Classic", refused},  // a refused entry inside a harmless word
        {"CLASSIC", ""},       // the same letters in upper case
        {"ass", refused},      // refused words before the length
        {"heil hitler", refused},
    };
    OnlineApp app;
    app.prefs().setString(keys::username, "OldName1");
    app.title();
    app.popup().ShowChangeUsernamePopup();
    app.runner.frame();
    EXPECT_EQ(app.text("Change Username Title"), "Change username from OldName1?");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Only single frames have run since the title loaded, far less than the login's half
        // second, so the count holds nothing but the popup's own sends.
        int sent = app.service.count("name");
        app.popup().inputField->text = c.typed;
        app.popup().OnSubmit();
        // The field is emptied whether the name was sent or refused.
        EXPECT_EQ(app.popup().inputField->text, "");
        if (c.message.empty()) {
            // Checked with no frame in between: the call goes out within OnSubmit itself.
            ASSERT_EQ(app.service.count("name"), sent + 1) << app.text("Username Error Text");
            EXPECT_EQ(app.service.last("name")->text, c.typed);
        } else {
            EXPECT_EQ(app.service.count("name"), sent);
            EXPECT_TRUE(app.shown("Username Error Popup"));
            EXPECT_EQ(app.text("Username Error Text"), c.message);
        }
        // Closes the box so that the next case, and the blank fields after the loop, are judged by
        // what they open themselves.
        app.popup().OnErrorClosed();
    }
    // A blank field: nothing at all, not even clearing it.
    for (std::string blank : {"", "   "}) {
        int sent = app.service.count("name");
        app.popup().inputField->text = blank;
        app.popup().OnSubmit();
        EXPECT_EQ(app.popup().inputField->text, blank);
        EXPECT_EQ(app.service.count("name"), sent);
        EXPECT_FALSE(app.shown("Username Error Popup"));
    }
}

TEST(Online, AChangedNameIsStoredGreetedAndHighlightedATakenOneIsNot) {
    OnlineApp app;
    app.prefs().setString(keys::username, "OldName1");
    app.service.addPlayer("Leader", 9000);
    app.service.takenNames.insert("Leader");
    app.title();
    // The login sends the stored name too; letting that finish first keeps its answer apart from
    // those to the popup's names.
    app.seconds(1);  // logged in
    app.popup().ShowChangeUsernamePopup();
    app.runner.frame();

    struct Case {
        std::string name, message, stored;
        bool serviceFails;
    };
    // The accepted name has to come last, because it replaces OldName1, which the two failures
    // before it must leave in place.
    for (const Case& c : std::vector<Case>{
             {"Leader", "Oops, someone already has that username, ya gotta be quick!", "OldName1",
              false},
             {"Brandnew", "YIKES! Something went wrong, maybe try again?", "OldName1", true},
             {"Brandnew", "Awesome name Brandnew!!!", "Brandnew", false},
         }) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log(app.world.log());
        if (c.serviceFails) app.service.failing.insert("name");
        app.popup().HandleTextSubmitted(c.name);
        app.seconds(0.1);
        // Cleared only after the answer is in, so the failure hits this one name and the same name
        // goes through on the next turn.
        app.service.failing.clear();
        EXPECT_EQ(app.text("Username Error Text"), c.message);
        EXPECT_EQ(app.prefs().getString(keys::username), c.stored);
        EXPECT_TRUE(app.shown("Change Username Popup")) << "the popup stays open";
        if (c.message.rfind("Oops", 0) == 0) {
            EXPECT_TRUE(log.contains(LogLevel::Error, "Username taken!"));
            EXPECT_TRUE(log.contains(LogLevel::Error, "Username Taken"));
        }
    }
    EXPECT_EQ(app.text("Change Username Title"), "Change username from Brandnew?");
    EXPECT_TRUE(startsWithAnIntro(app.text("Welcome Text"), "Brandnew"));
}

TEST(Online, ANameStillOnItsWayDoesNotAnswerThePopupsLaterOne) {
    OnlineApp app;
    app.prefs().setString(keys::username, "OldName1");
    app.service.addPlayer("Leader", 9000);
    // Set before the title loads so that the login itself is held. Releasing what is held does not
    // end slow mode, which is how the name sent afterwards comes to be held as well.
    app.service.slow = true;  // the login's answer, and the name it resends, wait
    app.title();
    // Past the half-second wait, so the login is out and is the single call held.
    app.seconds(0.8);
    ASSERT_EQ(app.service.held(), 1);
    app.service.release();
    app.runner.frame();  // the login comes in; the stored name goes out and is held
    ASSERT_EQ(app.service.count("name"), 1);
    ASSERT_EQ(app.service.held(), 1);
    app.popup().ShowChangeUsernamePopup();
    app.runner.frame();
    // Two name calls are now waiting: the stored OldName1 from the login and Leader from the
    // popup. The first will be accepted and the second refused as taken.
    app.popup().HandleTextSubmitted("Leader");
    // Slow mode goes off before the release, so whatever is sent from here on is not held. The
    // popup must then show the answer to Leader and not the earlier one to OldName1.
    app.service.slow = false;
    app.service.release();
    app.seconds(0.1);
    EXPECT_EQ(app.text("Username Error Text"),
              "Oops, someone already has that username, ya gotta be quick!");
    EXPECT_EQ(app.prefs().getString(keys::username), "OldName1");
}

TEST(Online, TheBoardMergesTopThreeAndAroundThePlayerWithOneGapRow) {
    using E = backend::LeaderboardEntry;
    // Builds a list of consecutive places, counted from 0, so range(52, 61) appears as ranks 53 to
    // 62. With `to` below `from`, as in range(0, -1), the list is empty.
    auto range = [](int from, int to) {
        backend::LeaderboardResult r;
        for (int p = from; p <= to; ++p)
            r.leaderboard.push_back(E{p, "P" + std::to_string(p), 100});
        return r;
    };
    struct Case {
        const char* what;
        backend::LeaderboardResult top, around;
        std::vector<std::string> ranks;  // the rank labels, "~" for the gap
    };
    // The gap row stands only where places are skipped between the two lists: after 3 when the
    // next is 53. Overlapping lists, 0 to 2 and 0 to 9, give ten rows with no place repeated, and
    // without top places no gap leads the board.
    const std::vector<Case> cases{
        {"far below",
         range(0, 2),
         range(52, 61),
         {"1", "2", "3", "~", "53", "54", "55", "56", "57", "58", "59", "60", "61", "62"}},
        {"just below",
         range(0, 2),
         range(0, 9),
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {"two players", range(0, 1), range(0, 1), {"1", "2"}},
        {"no top places", range(0, -1), range(4, 5), {"5", "6"}},
        {"nothing", range(0, -1), range(0, -1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnlineApp app;
        app.title();
        auto& board = *app.menu().leaderboardController;
        // Hidden objects are passed over when components are looked up, so the board is opened
        // before its rows are read.
        board.object().setActive(true);
        auto merged = vantor::mergeLeaderboards(c.top, c.around);
        board.Initialize(&merged);
        std::vector<std::string> ranks;
        // A row reads "rank|name|score"; the text before the first bar is the rank label.
        for (const std::string& row : app.rows()) ranks.push_back(row.substr(0, row.find('|')));
        EXPECT_EQ(ranks, c.ranks);
        EXPECT_FALSE(app.shown("Leaderboard Row Template"));
    }
}

// The title's board opens on the tap and says what it waits for, that nobody has a score yet,
// or that the service failed; once it has rows its status goes.
TEST(Online, TheTitlesBoardSaysWhatItWaitsForOrWhyItIsEmpty) {
    struct Case {
        const char* what;
        bool withScores;
        const char* failing;  // the kind of call that fails, or none
        const char* status;   // after the answers; nullptr: hidden
    };
    // The status must tell an empty board from a failed one: with no scores and two good answers
    // it says so, while a failure of either list gives the problem text.
    for (const Case& c : {Case{"empty", false, nullptr, "No scores yet"},
                          Case{"filled", true, nullptr, nullptr},
                          Case{"top fails", true, "top",
                               "Problem Fetching leaderboard data from Server"},
                          Case{"around fails", false, "around",
                               "Problem Fetching leaderboard data from Server"}}) {
        SCOPED_TRACE(c.what);
        OnlineApp app;
        vantor::firstRunSetup(app.prefs());
        if (c.withScores) app.service.addPlayer("Leader", 900000);
        app.title();
        app.seconds(1);
        // Turned on only after the login is through. It holds the two board answers, so the
        // waiting state can be seen before release() lets them in.
        app.service.slow = true;
        if (c.failing) app.service.failing.insert(c.failing);
        ASSERT_TRUE(app.press("Leaderboard Button"));
        ASSERT_TRUE(app.shown("Leaderboard Panel"));
        EXPECT_TRUE(app.shown("Board Status"));
        EXPECT_EQ(app.text("Board Status"), "Loading...");
        EXPECT_FALSE(app.shown("Leaderboard Row Template"));
        app.service.release();
        app.seconds(0.2);
        ASSERT_TRUE(app.shown("Leaderboard Panel"));
        EXPECT_EQ(app.shown("Board Status"), c.status != nullptr);
        if (c.status) {
            EXPECT_EQ(app.text("Board Status"), c.status);
        }
        // Rows are left in the filled case alone. When the top list fails there is a score to
        // show, yet the board stays without rows.
        EXPECT_EQ(app.rows().empty(), !c.withScores || c.failing);
    }
}

TEST(Online, RowsHighlightOnlyTheExactNameBadgeTheTopThreeAndGroupScores) {
    OnlineApp app;
    app.prefs().setString(keys::username, "Me");
    app.title();
    // "me" differs from the stored name in case and "Me " by a trailing space; neither may be
    // highlighted. The scores take in two separators, one, and none: 1,234,567, 1,000 and 999.
    std::vector<backend::LeaderboardEntry> list{
        {0, "Me", 1234567}, {1, "me", 1000}, {2, "Other", 999}, {3, "Me ", 12}};
    app.menu().leaderboardController->object().setActive(true);
    app.menu().leaderboardController->Initialize(&list);
    EXPECT_EQ(app.rows(), (std::vector<std::string>{"1|Me|1,234,567", "2|me|1,000", "3|Other|999",
                                                    "4|Me |12"}));
    auto items = app.world.findComponents<vantor::LeaderboardTableItem>();
    ASSERT_EQ(items.size(), 4u);  // the hidden template is not found
    EXPECT_TRUE(items[0]->highlightImage->object().activeSelf());
    EXPECT_FALSE(items[1]->highlightImage->object().activeSelf());
    EXPECT_FALSE(items[3]->highlightImage->object().activeSelf());
    // Ranks start at 1 and the items at 0, so rank 1 is items[0]. The fourth row must not take the
    // colour of the third.
    for (int rank = 1; rank <= 3; ++rank)
        EXPECT_EQ(items[std::size_t(rank - 1)]->rankImage->color,
                  vantor::LeaderboardTableItem::badgeColour(rank));
    EXPECT_NE(items[3]->rankImage->color, vantor::LeaderboardTableItem::badgeColour(3));
}

TEST(Online, TheTitleBoardFetchesBothListsAndLogsEachEntry) {
    OnlineApp app;
    app.prefs().setString(keys::username, "Me");
    for (int i = 0; i < 20; ++i) app.service.addPlayer("P" + std::to_string(i), 10000 - i * 100);
    app.title();
    app.seconds(1);                                 // logged in, name confirmed
    // The others hold 10000 down to 8100, so 50 is last of 21. It is set after the login, when the
    // player's account exists, and before the fetch that should find it.
    app.service.scores[app.service.player()] = 50;  // last place
    engine::LogCapture log(app.world.log());
    app.menu().FetchLeaderboard();
    EXPECT_TRUE(app.shown("Server Popup"));
    app.seconds(0.1);
    EXPECT_FALSE(app.shown("Server Popup"));
    EXPECT_TRUE(app.shown("Leaderboard Panel"));
    EXPECT_EQ(app.service.last("top")->number, 3);
    EXPECT_EQ(app.service.last("around")->number, 10);
    // The log gives the place as the service counts it, from 0, so the player at 20 here is the
    // row with rank 21 below.
    EXPECT_TRUE(log.contains(LogLevel::Info, "In 20 place, we have Me with 50"));
    auto rows = app.rows();
    // Three top places, the gap and ten around the player. The ten end with the player, so they
    // are ranks 12 to 21.
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[3], "~|~|~");
    EXPECT_EQ(rows.back(), "21|Me|50");
    // A second fetch adds no row twice.
    app.menu().FetchLeaderboard();
    app.seconds(0.1);
    EXPECT_EQ(app.rows().size(), 14u);
}

TEST(Online, AFailedFetchOrSubmissionLogsAndCallsBack) {
    OnlineApp app;
    app.title();
    app.seconds(1);
    auto* client = vantor::BackendLogin::Instance(app.world);
    ASSERT_NE(client, nullptr);
    // Set after the login has gone through, so that the two calls below are the ones to fail.
    app.service.failing = {"score", "top"};
    engine::LogCapture log(app.world.log());
    // The callbacks write to the captured log themselves, which lets the comparison below check
    // when they run among the layer's own lines.
    client->SubmitScore(77, [&](const auto& outcome) {
        EXPECT_FALSE(outcome.result);
        app.world.log().info("called back");
    });
    client->RequestLeaderboard([&](const auto& outcome) {
        EXPECT_FALSE(outcome.result);
        app.world.log().info("board called back");
    });
    app.seconds(0.1);
    // The whole log is compared, order included. A failed score calls back before its error lines
    // are written, a failed board after them, and an extra line from either call would fail the
    // test.
    std::vector<engine::LogLine> expected{
        {LogLevel::Info, "Submitting score of 77"},
        {LogLevel::Info, "called back"},
        {LogLevel::Error, "Something went wrong with calling this EP :( /v1/statistics"},
        {LogLevel::Error, "Here's some debug information:"},
        {LogLevel::Error, "503 ServiceUnavailable: try later"},
        {LogLevel::Warning,
         "Something went wrong with your API call. Here's some debug information:"},
        {LogLevel::Error, "503 ServiceUnavailable: try later"},
        {LogLevel::Info, "board called back"},
    };
    EXPECT_EQ(log.lines(), expected);
}

// The endpoints named by the failures of each call the game sends, in order: login, name,
// score, top board, board around the player.
std::vector<std::string> failedEndpoints(OnlineShellWorld& app, vantor::BackendLogin& login) {
    // The result follows the order in which answers arrive, which the tests expect to be the order
    // of the calls. An answered call leaves a marker and not a gap, so the later endpoints keep
    // their positions.
    std::vector<std::string> endpoints;
    auto note = [&](const auto& outcome) {
        endpoints.push_back(outcome.failure ? outcome.failure->apiEndpoint : "(answered)");
    };
    login.AuthenticateUser(note);
    login.ChangeUsername("QuickKoala42", note);
    login.SubmitScore(10, note);
    login.RequestLeaderboard(note);
    login.RequestLeaderboardAroundMe(note);
    // The callbacks hold a reference to the local list, so the world must run until they have
    // fired before the function returns.
    app.seconds(0.1);
    return endpoints;
}

TEST(Online, ACallThatCannotBeSentNamesTheEndpointTheTransportsUse) {
    // A transport whose file cannot be opened fails every call and names its real endpoint.
    OnlineShellWorld unavailable;
    // The client is given a directory where it wants a file, so opening fails; the assertion below
    // makes sure of it before the endpoints are trusted as the reference.
    backend::InProcessBackendClient broken(unavailable.dir.path(), unavailable.world.mainThread());
    ASSERT_FALSE(broken.openError().empty());
    vantor::ShellSettings withClient;
    withClient.backendClient = &broken;
    vantor::registerShellScenes(unavailable.world, withClient);
    unavailable.title();
    const std::vector<std::string> real =
        failedEndpoints(unavailable, *vantor::BackendLogin::Instance(unavailable.world));
    EXPECT_EQ(real, (std::vector<std::string>{"/v1/login", "/v1/display-name", "/v1/statistics",
                                              "/v1/leaderboards/HighScore",
                                              "/v1/leaderboards/HighScore/around-me"}));

    // Without a client the same calls fail at once, naming the same endpoints.
    OnlineShellWorld offline;
    vantor::registerShellScenes(offline.world, vantor::ShellSettings{});
    offline.title();
    // The endpoints collected from the real transport serve as the expected value, so the two
    // sides cannot drift apart.
    EXPECT_EQ(failedEndpoints(offline, *vantor::BackendLogin::Instance(offline.world)), real);

    // And so do the boards of a world with no back-end component at all.
    OnlineShellWorld bare;
    std::vector<std::string> boards;
    // Reads the failure without a check, which holds because with no back-end component both
    // requests fail.
    auto note = [&](const auto& outcome) { boards.push_back(outcome.failure->apiEndpoint); };
    // No scenes are registered and no title is loaded in this world, so nothing has created a
    // login component.
    vantor::online::requestBoards(bare.world, note, note);
    bare.seconds(0.1);
    // The list around the player reports first and the top list second, hence index 4 before index
    // 3.
    EXPECT_EQ(boards, (std::vector<std::string>{real[4], real[3]}));
}

// A game in the game scene, after the title has (or has not) logged in.
struct GameEnd : OnlineApp {
    // Null until play() finds it, and it belongs to the game scene, so it must not be used once
    // another scene has been loaded.
    vantor::GameController* gc = nullptr;
    // `beforeEnd` runs as the last life goes.
    void play(int score, const std::function<void()>& beforeEnd = {}) {
        // Saved data as after the first start, the in-game prompts passed.
        vantor::firstRunSetup(prefs());
        prefs().setInt(keys::TutorialStep, 1);
        title();
        seconds(1);
        ASSERT_TRUE(world.loadSceneNow(sceneIndex::game));
        runner.frame();
        gc = world.findComponent<vantor::GameController>();
        ASSERT_NE(gc, nullptr);
        gc->progress.score = score;
        if (beforeEnd) beforeEnd();
        gc->gameOver();
    }
    // Reads through `gc`, so call it after play() and before leaving the game scene.
    bool restartOffered() { return gc->scene.restartButton->object().activeInHierarchy(); }
};

TEST(Online, TheGameEndSubmitsThenShowsTheBoardASecondLater) {
    GameEnd app;
    app.service.addPlayer("Leader", 900000);
    app.play(4321);
    // Half a second in, the score has been sent but the fetch has not begun, and the box is up.
    app.seconds(0.5);
    EXPECT_EQ(app.service.count("score"), 1);
    EXPECT_EQ(app.service.last("score")->text, "HighScore");
    EXPECT_EQ(app.service.last("score")->number, 4321);
    EXPECT_TRUE(app.shown("Server Popup"));
    EXPECT_EQ(app.service.count("top"), 0) << "the fetch waits a second";
    app.seconds(1);
    EXPECT_EQ(app.service.count("top"), 1);
    EXPECT_FALSE(app.shown("Server Popup"));
    // The end's messages come first; the board waits for them, then shows the result beside
    // the places, with a Restart of its own.
    EXPECT_FALSE(app.shown("Leaderboard Panel"));
    // The answers were in earlier, yet the panel was still hidden; these five seconds let the
    // end's messages pass.
    app.seconds(5);
    EXPECT_TRUE(app.restartOffered());
    EXPECT_TRUE(app.shown("Leaderboard Panel"));
    std::string me = app.prefs().getString(keys::username);
    EXPECT_EQ(app.rows(), (std::vector<std::string>{"1|Leader|900,000", "2|" + me + "|4,321"}));
    // The score is written without separators here, unlike in the rows, and 432 is a tenth of 4321
    // with the fraction dropped.
    EXPECT_EQ(app.text("Board Result"), "New High Score! 4321\nGold +432");
    EXPECT_TRUE(app.shown("Board Restart Button"));
}

TEST(Online, TheGameEndLogsInFirstWhenTheTitleCouldNot) {
    GameEnd app;
    app.service.failing.insert("login");
    // The check proves that the title's login really failed; clearing the failures then lets the
    // one at the game end succeed.
    app.play(10, [&] {
        EXPECT_FALSE(vantor::ServerManager::Instance(app.world)->IsAuthenticated());
        app.service.failing.clear();
    });
    app.seconds(3);
    // The service counts failed calls too: one login from the title, one from the game end. The
    // score goes out once, after the second.
    EXPECT_EQ(app.service.count("login"), 2);
    EXPECT_EQ(app.service.count("score"), 1);
}

TEST(Online, NoBoardAfterAFailedSubmissionOrAFailedLogin) {
    // A refused score is the end of the online part. With "login" the title's attempt fails and so
    // does the one at the game end, and Restart must be offered all the same.
    for (const char* failing : {"score", "login"}) {
        SCOPED_TRACE(failing);
        GameEnd app;
        app.service.failing.insert(failing);
        app.play(500);
        app.seconds(6);
        EXPECT_EQ(app.service.count("top") + app.service.count("around"), 0);
        EXPECT_FALSE(app.shown("Leaderboard Panel"));
        EXPECT_FALSE(app.shown("Server Popup"));
        EXPECT_TRUE(app.restartOffered());
    }
}

TEST(Online, TheTitlesMessageBoxGoesAtEveryAnswerTheGameEndsOnlyWithAFilledBoard) {
    struct Case {
        bool gameEnd;
        const char* failing;  // the list that fails, or none
        bool popupAfter;
    };
    // On the title the box goes whichever list fails. At the game end it stays up when either list
    // fails and goes when both arrive.
    for (const Case& c : {Case{false, nullptr, false}, Case{false, "top", false},
                          Case{false, "around", false}, Case{true, nullptr, false},
                          Case{true, "top", true}, Case{true, "around", true}}) {
        SCOPED_TRACE(std::string(c.gameEnd ? "game end" : "title") + ", failing " +
                     (c.failing ? c.failing : "nothing"));
        GameEnd app;
        app.service.addPlayer("Leader", 900000);
        if (c.gameEnd) {
            // Added at the end of the game, after the title's login and before the fetch, so only
            // the board calls are affected.
            app.play(500, [&] {
                if (c.failing) app.service.failing.insert(c.failing);
            });
            // Stops within the second that the fetch waits after the submission, while the box is
            // still up.
            app.seconds(0.5);
        } else {
            vantor::firstRunSetup(app.prefs());
            app.title();
            app.seconds(1);
            if (c.failing) app.service.failing.insert(c.failing);
            ASSERT_TRUE(app.press("Leaderboard Button"));
        }
        EXPECT_TRUE(app.shown("Server Popup")) << "up while the service works";
        // Covers the game end's one-second wait and the answers on both routes.
        app.seconds(2);
        EXPECT_EQ(app.service.count("top"), 1);
        EXPECT_EQ(app.shown("Server Popup"), c.popupAfter);
    }
}

TEST(Online, AServiceThatIsDownSlowOrAnswersGarbageNeverStopsTheGame) {
    for (const char* mode : {"down", "slow", "garbage", "no client"}) {
        SCOPED_TRACE(mode);
        GameEnd app;
        std::string m = mode;
        app.service.down = m == "down";
        app.service.slow = m == "slow";
        app.service.garbage = m == "garbage";
        if (m == "no client") {
            app.settings.backendClient = nullptr;
            // The constructor has already registered the scenes with the scripted client, so they
            // are registered again with the changed settings before anything is loaded.
            vantor::registerShellScenes(app.world, app.settings);
        }
        app.play(800);
        app.seconds(6);
        // Asked while the game scene is still loaded, since the controller behind it goes with
        // that scene.
        EXPECT_TRUE(app.restartOffered());
        // Slow answers come in after the player has gone back to the title.
        ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
        // In slow mode this delivers answers to calls made in a scene that is gone; they must
        // neither fail nor move the player off the title.
        app.service.release();
        app.seconds(2);
        EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::title);
        if (m == "garbage") {
            app.menu().FetchLeaderboard();
            app.seconds(0.2);
            EXPECT_TRUE(app.shown("Leaderboard Panel"));
            // Even from garbage the board may not grow past three top places, one gap and ten
            // around the player.
            EXPECT_LE(app.rows().size(), 14u);
        }
    }
}

}  // namespace
}  // namespace shelltest
