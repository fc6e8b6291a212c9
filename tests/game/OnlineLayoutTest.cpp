// The online screens' layout by their UI rectangles, at a tall phone, a small phone and a
// landscape window: the open leaderboard panel, the username popup (with and without its error)
// and the settings card inside the window with their parts inside them and apart, and the
// message box of a failed login clear of every element of the title menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/UiRect.h"
#include "game/data/PrefKeys.h"
#include "game/online/ChangeUsernamePupupController.h"
#include "game/online/LeaderboardTableItem.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/startMenuController.h"
#include "tests/game/ShellSceneFixture.h"
#include "tests/game/UiLayoutCheck.h"
#include "tests/support/ScriptedBackend.h"

namespace shelltest {
namespace {

// Loads the shell's title at one window size per run, opens parts of its interface by pressing
// named buttons, and compares the rectangles of what is shown. SetUp puts the scripted service
// into the settings before registering the scenes with them, and sets the screen size before a
// test body loads anything. The tests then call openTitle, whose second of running lets the login
// finish, and read rectangles through a probe made from the same window size. expectCardFits is
// the shared check for a card; message boxes and rows are compared directly with overlap, inside
// and expectApartAndInside.
class OnlineLayout : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        settings.backendClient = &service;
        vantor::registerShellScenes(app.world, settings);
        app.world.prefs().setString(vantor::keys::username, "NovaFox27");
        app.world.prefs().setInt(vantor::keys::usernameSet, 1);
        app.runner.setScreenSize(GetParam().width, GetParam().height);
    }
    // A failed ASSERT in here leaves this helper but not the test that called it. The second of
    // running outlasts the half second that a later run waits before logging in, so the login's
    // answer is in when the helper returns.
    void openTitle() {
        ASSERT_TRUE(app.world.loadSceneNow(vantor::sceneIndex::title));
        app.runner.runFor(1);
    }
    engine::Rect window() const { return probe().window(); }
    engine::Rect rectOf(const engine::Object& o) const { return probe().rectOf(o); }
    engine::Rect rectOf(const std::string& name) { return rectOf(app.named(name)); }
    std::vector<Box> shownChildren(const engine::Object& parent) const {
        return probe().shownChildren(parent, false);
    }
    std::vector<Box> shownChildren(const std::string& name) {
        return shownChildren(app.named(name));
    }
    LayoutProbe probe() const { return {GetParam()}; }
    // A card inside the window, and its parts inside it and apart.
    void expectCardFits(const std::string& card, std::vector<std::string> parts) {
        SCOPED_TRACE(card);
        ASSERT_TRUE(app.named(card).activeInHierarchy());
        EXPECT_TRUE(inside(rectOf(card), window())) << describe(rectOf(card));
        std::vector<Box> boxes = shownChildren(card);
        std::vector<std::string> names;
        for (const Box& b : boxes) names.push_back(b.name);
        // Sorting both sides makes the comparison independent of child order. It stays exact, so a
        // part added to a card fails here until the caller lists it. `parts` is a copy, which
        // leaves a caller's own list as it was.
        std::sort(names.begin(), names.end());
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(names, parts);
        expectApartAndInside(boxes, rectOf(card));
    }

    ShellWorld app;
    // Declared after `app` because its constructor takes app.world: members are built in this
    // order and destroyed in reverse.
    testsupport::ScriptedBackend service{app.world};
    vantor::ShellSettings settings;
};

TEST_P(OnlineLayout, TheOpenBoardFitsWithItsRowsAndTheirPartsApart) {
    for (int i = 0; i < 20; ++i) service.addPlayer("Player" + std::to_string(i), 90000 - i * 1000);
    openTitle();
    // The others hold 90000 down to 71000, so 10 puts the player last, in place 21. The ten places
    // around it are then far from the top three, which brings in the gap row.
    service.scores[service.player()] = 10;
    ASSERT_TRUE(app.press("Leaderboard Button"));
    app.runner.runFor(0.2);
    expectCardFits("Leaderboard Panel Card", {"Leaderboard Panel Title", "Leaderboard Panel Rows",
                                              "Leaderboard Panel Close Button"});
    std::vector<Box> rows = shownChildren("Leaderboard Panel Rows");
    ASSERT_EQ(rows.size(), 14u) << "the top three, the gap and ten around the player";
    expectApartAndInside(rows, rectOf("Leaderboard Panel Rows"));
    // The hidden row template is not among the found components, so it needs no filter here.
    for (auto* item : app.world.findComponents<vantor::LeaderboardTableItem>()) {
        SCOPED_TRACE(item->rankText->text);
        std::vector<Box> parts;
        for (const Box& b : shownChildren(item->object()))
            if (b.name != "Row Highlight") parts.push_back(b);  // behind the whole row on purpose
        // The gap row is an item like the others and must show three parts too.
        EXPECT_EQ(parts.size(), 3u);
        expectApartAndInside(parts, rectOf(item->object()));
    }
}

TEST_P(OnlineLayout, TheSettingsCardAndTheUsernamePopupFitAndKeepTheirPartsApart) {
    service.addPlayer("Leader", 500);
    openTitle();
    ASSERT_TRUE(app.press("Settings Button"));
    expectCardFits("Settings Panel Card",
                   {"Settings Title", "Change Username Button", "Settings Close Button"});
    ASSERT_TRUE(app.press("Change Username Button"));
    const std::vector<std::string> popupParts{"Change Username Title", "Username Field",
                                              "Submit Username Button",
                                              "Change Username Close Button"};
    expectCardFits("Change Username Popup Card", popupParts);

    // An error box covers the field and the submit button, and nothing else of the card.
    auto* popup = app.named("Change Username Popup").get<vantor::ChangeUsernamePupupController>();
    // Two ways to the same box: "Classic" is refused before anything is sent, while "Leader" goes
    // to the service and comes back as taken, hence the 0.2 seconds before the box is looked at.
    for (const char* name : {"Classic", "Leader"}) {
        SCOPED_TRACE(name);
        popup->inputField->text = name;
        ASSERT_TRUE(app.press("Submit Username Button"));
        app.runner.runFor(0.2);
        ASSERT_TRUE(app.named("Username Error Popup").activeInHierarchy());
        engine::Rect error = rectOf("Username Error Popup");
        EXPECT_TRUE(inside(error, rectOf("Change Username Popup Card"))) << describe(error);
        for (const char* kept : {"Change Username Title", "Change Username Close Button"})
            EXPECT_FALSE(overlap(error, rectOf(kept))) << kept;
        for (const char* covered : {"Username Field", "Submit Username Button"})
            EXPECT_TRUE(inside(rectOf(covered), error)) << covered;
        expectApartAndInside(shownChildren("Username Error Popup"), error);
        // Closing the box uncovers the field and the submit button for the next name.
        ASSERT_TRUE(app.press("Username Error Close Button"));
    }
}

TEST_P(OnlineLayout, AFailedLoginsMessageBoxCoversNothingOfTheMenu) {
    // Set before the title loads, since the login goes out while openTitle runs.
    service.down = true;
    openTitle();
    ASSERT_TRUE(app.named("Server Popup Close Button").activeInHierarchy());
    engine::Rect box = rectOf("Server Popup");
    EXPECT_TRUE(inside(box, window())) << describe(box);
    expectApartAndInside(shownChildren("Server Popup"), box);
    // The menu is spread over two canvases. The box is itself a child of the second one and is
    // left out, as it would overlap itself.
    std::vector<Box> menu = shownChildren("Title Canvas");
    for (const Box& b : shownChildren("Online Canvas"))
        if (b.name != "Server Popup") menu.push_back(b);
    for (const Box& b : menu)
        EXPECT_FALSE(overlap(box, b.rect)) << b.name << " " << describe(b.rect);
}

INSTANTIATE_TEST_SUITE_P(Windows, OnlineLayout,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{360, 640},
                                           WindowSize{1280, 720}),
                         [](const auto& param) {
                             // Parameter names may hold only letters, digits and underscores, so a
                             // letter joins the numbers: 540 and 960 give "540x960".
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

}  // namespace
}  // namespace shelltest
