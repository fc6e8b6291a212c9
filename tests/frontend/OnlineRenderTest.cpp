// The online screens through the SDL front end, on a scripted service handed to the scenes as
// the app's client, at a tall phone, a small phone and a landscape window: screenshots in
// <build>/screenshots/ of the title's welcome line and tip, the settings card, the username
// popup's errors, the title's merged leaderboard, the game end's board and the message box of a
// failed login, each with a pixel check that it shows what it should.

#include <gtest/gtest.h>

#include <string>

#include "FrontendTestSupport.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/GameController.h"
#include "game/online/LeaderboardTableItem.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShellScenes.h"
#include "game/scenes/ShellUi.h"
#include "game/shell/SceneIndex.h"
#include "tests/support/ScriptedBackend.h"

namespace {

using engine::Color;
using engine::Vec2;
using namespace frontend_test;
namespace keys = vantor::keys;
namespace sceneIndex = vantor::sceneIndex;

constexpr const char* kPlayer = "NovaFox27";

class OnlineRender : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.ok()) << app.error();
        // Saved data as after the first start, the in-game prompts passed, a name confirmed.
        vantor::firstRunSetup(prefs());
        prefs().setInt(keys::TutorialStep, 1);
        prefs().setString(keys::username, kPlayer);
        prefs().setInt(keys::usernameSet, 1);
        prefs().setString(keys::accountModifierCode, "0042");
        vantor::registerScenes(world());
        vantor::ShellSettings settings;
        settings.backendClient = &service;
        vantor::registerShellScenes(world(), settings);
    }
    engine::World& world() { return app.world(); }
    engine::PreferenceStore& prefs() { return world().prefs(); }
    // The title, logged in.
    void openTitle() {
        ASSERT_TRUE(world().loadSceneNow(sceneIndex::title));
        seconds(1);
    }
    void seconds(double s) { app.frames(int(s * 60)); }
    void shoot(const std::string& what) {
        std::string file = what + "-" + sizeName(GetParam()) + ".png";
        EXPECT_TRUE(app.screenshot(screenshotDir() / file)) << file;
    }
    engine::Object& named(const std::string& name) {
        engine::Object* o = world().findByName(name);
        if (!o) throw std::runtime_error("no object named " + name);
        return *o;
    }
    bool shown(const std::string& name) { return named(name).activeInHierarchy(); }
    std::string text(const std::string& name) { return named(name).get<engine::Text>()->text; }
    engine::Rect rectOf(const engine::Object& o) {
        return o.get<engine::UiRect>()->pixelRect(app.width(), app.height());
    }
    Vec2 centreOf(const engine::Object& o) {
        engine::Rect r = rectOf(o);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    Vec2 centreOf(const std::string& name) { return centreOf(named(name)); }
    // A point a tenth of the way into the element from its left edge, clear of its caption.
    Vec2 leftOf(const std::string& name) {
        engine::Rect r = rectOf(named(name));
        return {r.x + r.width * 0.08f, r.y + r.height / 2};
    }
    Color colourAt(Vec2 p) { return app.pixel(int(p.x), int(p.y)); }
    void press(const std::string& name) {
        ASSERT_TRUE(shown(name)) << name;
        app.click(centreOf(name));
        app.frames(3);
    }
    // Types into the username field and submits, as a player would.
    void submitName(const std::string& name) {
        press("Username Field");
        app.pushText(name);
        app.frames(2);
        press("Submit Username Button");
        seconds(0.2);
    }

    sdlfront::TestApp app{sized(GetParam())};
    testsupport::ScriptedBackend service{app.world()};
};

TEST_P(OnlineRender, TitleGreetsAndItsSettingsAndUsernameErrors) {
    openTitle();
    EXPECT_NE(text("Welcome Text").find(kPlayer), std::string::npos) << text("Welcome Text");
    EXPECT_EQ(text("Tip Text").rfind("Tip: ", 0), 0u) << text("Tip Text");
    EXPECT_FALSE(shown("Server Popup"));
    shoot("online-title");
    // The leaderboard button has a colour of its own, not the store's next to it.
    Color board = colourAt(leftOf("Leaderboard Button"));
    Color store = colourAt(leftOf("Store Button"));
    EXPECT_TRUE(sameHue(store, vantor::shellUi::storeColour)) << describe(store);
    EXPECT_FALSE(sameHue(board, store)) << describe(board) << " against " << describe(store);

    press("Settings Button");
    EXPECT_TRUE(shown("Settings Panel"));
    shoot("online-settings");
    Color change = colourAt(leftOf("Change Username Button"));
    EXPECT_TRUE(sameHue(change, vantor::shellUi::helpColour)) << describe(change);

    press("Change Username Button");
    ASSERT_TRUE(shown("Change Username Popup"));
    EXPECT_EQ(text("Change Username Title"), std::string("Change username from ") + kPlayer + "?");
    shoot("online-username");

    const int namesSent = service.count("name");
    struct Case {
        const char* typed;
        const char* shot;
        const char* message;
    };
    for (const Case& c :
         {Case{"Classic", "online-username-refused",
               "Usernames like that aren't allowed! Attempts at bypassing this block may result "
               "in a leaderboard ban!!!"},
          Case{"Leader", "online-username-taken",
               "Oops, someone already has that username, ya gotta be quick!"}}) {
        SCOPED_TRACE(c.typed);
        service.addPlayer("Leader", 9000);
        submitName(c.typed);
        ASSERT_TRUE(shown("Username Error Popup"));
        EXPECT_EQ(text("Username Error Text"), c.message);
        shoot(c.shot);
        // The error box's OK button shows in the help blue.
        Color ok = colourAt(leftOf("Username Error Close Button"));
        EXPECT_TRUE(sameHue(ok, vantor::shellUi::helpColour)) << describe(ok);
        press("Username Error Close Button");
        EXPECT_FALSE(shown("Username Error Popup"));
    }
    EXPECT_EQ(service.count("name"), namesSent + 1) << "only the taken name reaches the service";
    EXPECT_EQ(prefs().getString(keys::username), kPlayer);
}

TEST_P(OnlineRender, TheTitlesMergedBoard) {
    // Twenty players above the player, far enough for a gap after the top three.
    const int scores[] = {1250400, 987654, 456789, 99999, 88500, 77000, 65432, 54321, 43210, 32100,
                          21000,   12345,  9876,   8765,  7654,  6543,  5432,  4321,  3210,  2100};
    const char* names[] = {"SkyHopper",  "BlockQueen", "Tiler9000", "QuietMoss", "RedPanda7",
                           "CubeRunner", "Amberlight", "NightOwl",  "Pixelmint", "Zephyr12",
                           "LunaTide",   "OrbitKid",   "MapleJump", "FrostByte", "Wandering",
                           "IronLeaf",   "SunnyDrop",  "Hopscotch", "TinyComet", "Marbleous"};
    for (int i = 0; i < 20; ++i) service.addPlayer(names[i], scores[i]);
    openTitle();
    service.scores[service.player()] = 1500;
    press("Leaderboard Button");
    seconds(0.2);
    ASSERT_TRUE(shown("Leaderboard Panel"));
    EXPECT_FALSE(shown("Server Popup"));
    shoot("online-leaderboard");

    std::vector<vantor::LeaderboardTableItem*> rows;
    for (auto* item : world().findComponents<vantor::LeaderboardTableItem>())
        if (item->object().name() != "Leaderboard Row Template") rows.push_back(item);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0]->scoreText->text, "1,250,400");
    EXPECT_EQ(rows[3]->rankText->text, "~");
    EXPECT_EQ(rows.back()->userText->text, kPlayer);
    for (int rank = 1; rank <= 3; ++rank) {
        SCOPED_TRACE(rank);
        const engine::Object& badge = rows[std::size_t(rank - 1)]->rankImage->object();
        // Inside the round badge, below the place's digit: the badge's own colour.
        Color seen = colourAt(centreOf(badge) - Vec2{0, rectOf(badge).height * 0.38f});
        EXPECT_TRUE(sameHue(seen, vantor::LeaderboardTableItem::badgeColour(rank), 0.2f))
            << describe(seen);
    }
    // The player's row is lit green behind the name; the one above it is not.
    auto greenAt = [&](vantor::LeaderboardTableItem* row) {
        engine::Rect r = rectOf(row->object());
        return colourAt({r.x + r.width * 0.6f, r.y + 3});
    };
    Color mine = greenAt(rows.back()), above = greenAt(rows[rows.size() - 2]);
    EXPECT_GT(mine.g, above.g + 0.1f) << describe(mine) << " against " << describe(above);

    press("Leaderboard Panel Close Button");
    EXPECT_FALSE(shown("Leaderboard Panel"));
}

TEST_P(OnlineRender, TheGameEndsBoardAfterASubmission) {
    service.addPlayer("SkyHopper", 905000);
    service.addPlayer("BlockQueen", 72150);
    service.addPlayer("Tiler9000", 1200);
    openTitle();
    ASSERT_TRUE(world().loadSceneNow(sceneIndex::game));
    app.frames(2);
    auto* gc = world().findComponent<vantor::GameController>();
    ASSERT_NE(gc, nullptr);
    gc->progress.score = 43210;
    gc->gameOver();
    seconds(0.5);
    // Submitted, the board not yet fetched: the message box under the end's buttons.
    ASSERT_TRUE(shown("Server Popup"));
    EXPECT_EQ(text("Server Popup Text"), "Fetching data from server...");
    shoot("online-game-submitting");
    seconds(1.5);
    EXPECT_EQ(service.count("score"), 1);
    // The end's messages first: the result in big letters, the board not yet over it.
    EXPECT_FALSE(shown("Leaderboard Panel"));
    EXPECT_TRUE(shown("Ready Panel") || shown("Go Panel"));
    shoot("online-game-result");
    seconds(4);
    ASSERT_TRUE(shown("Leaderboard Panel"));
    EXPECT_FALSE(shown("Server Popup"));
    EXPECT_EQ(text("Board Result"), "New High Score! 43210\nGold +4321");
    shoot("online-game-board");
    std::vector<std::string> users;
    for (auto* item : world().findComponents<vantor::LeaderboardTableItem>())
        if (item->object().name() != "Leaderboard Row Template")
            users.push_back(item->userText->text + " " + item->scoreText->text);
    EXPECT_EQ(users,
              (std::vector<std::string>{"SkyHopper 905,000", "BlockQueen 72,150",
                                        std::string(kPlayer) + " 43,210", "Tiler9000 1,200"}));
    // Restart is one tap away, on the board itself.
    press("Board Restart Button");
    app.frames(2);
    EXPECT_EQ(world().activeSceneIndex(), sceneIndex::game);
    EXPECT_FALSE(world().findComponent<vantor::GameController>()->progress.gameEnded);
}

TEST_P(OnlineRender, AFailedLoginsMessageBox) {
    service.down = true;
    openTitle();
    ASSERT_TRUE(shown("Server Popup"));
    ASSERT_TRUE(shown("Server Popup Close Button"));
    EXPECT_EQ(text("Server Popup Text"), "Problem Fetching leaderboard data from Server");
    shoot("online-login-failed");
    Color close = colourAt(leftOf("Server Popup Close Button"));
    EXPECT_TRUE(sameHue(close, vantor::shellUi::menuColour, 0.2f)) << describe(close);
    press("Server Popup Close Button");
    EXPECT_FALSE(shown("Server Popup"));
}

INSTANTIATE_TEST_SUITE_P(Windows, OnlineRender, ::testing::ValuesIn(kScreenSizes),
                         [](const auto& param) { return sizeName(param.param); });

}  // namespace
