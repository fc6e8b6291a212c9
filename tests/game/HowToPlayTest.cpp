/*
 * Tests the paged help panel, mostly on a small one built by hand. Making the root active opens
 * the panel at its first page, the arrows step through the pages, and the back button closes it.
 * The last test takes the same path through the real title scene, pressing its buttons by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/shell/SceneIndex.h"
#include "game/tutorial/HowToPlayController.h"
#include "tests/game/ShellSceneFixture.h"

namespace {

using vantor::HowToPlayController;

// A panel of `count` pages under a hidden root; the three buttons live outside it, so they
// can still be pressed while the panel is closed.
struct HelpPanel {
    explicit HelpPanel(int count) {
        root = &world.create("Help");
        // Hidden before the controller is added, so that the controller does not start until
        // open(), when its pages and buttons are all filled in.
        root->setActive(false);
        for (int i = 0; i < count; ++i) {
            engine::Object& page = world.create("Page " + std::to_string(i + 1));
            page.transform().setParent(root);
            page.setActive(false);  // the scene starts with every page hidden
            pages.push_back(&page);
        }
        back = &world.create("Back").add<engine::Button>();
        forward = &world.create("Forward").add<engine::Button>();
        backward = &world.create("Backward").add<engine::Button>();
        controller = &root->add<HowToPlayController>();
        for (engine::Object* page : pages) controller->howToPlayObjects.push_back(page);
        controller->root = root;
        controller->backButton = back;
        controller->navigateForwardButton = forward;
        controller->navigateBackwardsButton = backward;
    }

    // Opening is nothing more than activating the root; the controller reacts to that by showing
    // the first page.
    void open() { root->setActive(true); }
    // Indices of the pages on show.
    std::vector<int> shown() const {
        // Reads each page's own flag, which does not depend on the root. A page left on inside a
        // closed panel still counts, so the closing test can tell hidden pages from a merely
        // hidden root.
        std::vector<int> out;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }

    engine::World world;
    engine::Object* root = nullptr;
    std::vector<engine::Object*> pages;
    engine::Button* back = nullptr;
    engine::Button* forward = nullptr;
    engine::Button* backward = nullptr;
    HowToPlayController* controller = nullptr;
};

class PageCounts : public ::testing::TestWithParam<int> {};

// Walks to the last page and back. With 5 pages the forward arrow works on indices 0 to 3 and goes
// dead on 4, and the way back visits 3 down to 0. With one page neither loop runs and both arrows
// stay dead.
TEST_P(PageCounts, ArrowsAreUsableExactlyWhereThereIsAPageToGoTo) {
    int count = GetParam();
    HelpPanel help(count);
    help.open();
    EXPECT_EQ(help.shown(), std::vector<int>{0});
    EXPECT_FALSE(help.backward->interactable);
    EXPECT_EQ(help.forward->interactable, count > 1);

    for (int page = 1; page < count; ++page) {
        help.forward->click();
        EXPECT_EQ(help.controller->currentIndex, page);
        EXPECT_EQ(help.shown(), std::vector<int>{page});
        EXPECT_TRUE(help.backward->interactable);
        EXPECT_EQ(help.forward->interactable, page < count - 1);
    }
    for (int page = count - 2; page >= 0; --page) {
        help.backward->click();
        EXPECT_EQ(help.shown(), std::vector<int>{page});
    }
    EXPECT_FALSE(help.backward->interactable);
}

// One page allows no step, two go from end to end in a single step, and five have pages in the
// middle where both arrows work.
INSTANTIATE_TEST_SUITE_P(HowToPlay, PageCounts, ::testing::Values(1, 2, 5));

TEST(HowToPlay, StepsPastEitherEndAreRefusedAndLogged) {
    HelpPanel help(3);
    help.open();
    engine::LogCapture log(help.world.log());
    // Called directly, because on the first page the backward arrow is not interactable.
    help.controller->MoveBackwards();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "BAD INDEX GIVEN FOR HOW TO PLAY OBJECTS!"));
    EXPECT_EQ(help.controller->currentIndex, 0);
    EXPECT_EQ(help.shown(), std::vector<int>{0});

    help.controller->SetCurrentIndex(2);
    // Drops the first refusal from the log, so the count below covers only the step past the end.
    // Index 2 is the last of three pages.
    log.clear();
    help.controller->SetCurrentIndex(3);
    EXPECT_EQ(log.count("BAD INDEX GIVEN FOR HOW TO PLAY OBJECTS!"), 1);
    EXPECT_EQ(help.controller->currentIndex, 2);
    EXPECT_EQ(help.shown(), std::vector<int>{2});
}

TEST(HowToPlay, OpeningWithNoPagesLogsAndShowsNothing) {
    // With no pages even index 0 is out of range, so opening itself meets the same refusal as a
    // step past the end.
    HelpPanel help(0);
    engine::LogCapture log(help.world.log());
    help.open();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "BAD INDEX GIVEN FOR HOW TO PLAY OBJECTS!"));
    EXPECT_TRUE(help.shown().empty());
}

TEST(HowToPlay, ClosingHidesEveryPageAndReopeningStartsAtTheFirst) {
    HelpPanel help(4);
    help.open();
    help.forward->click();
    help.forward->click();
    ASSERT_EQ(help.shown(), std::vector<int>{2});
    // A page the scene switched on by hand is hidden too.
    help.pages[0]->setActive(true);

    help.back->click();
    EXPECT_FALSE(help.root->activeSelf());
    EXPECT_TRUE(help.shown().empty());

    help.open();
    EXPECT_EQ(help.controller->currentIndex, 0);
    EXPECT_EQ(help.shown(), std::vector<int>{0});
}

TEST(HowToPlay, ButtonsActOnlyWhileOpenAndOncePerPress) {
    HelpPanel help(4);
    help.forward->click();  // never opened: nothing listens yet
    EXPECT_EQ(help.controller->currentIndex, 0);

    help.open();
    help.back->click();
    help.forward->click();  // closed again: ignored
    EXPECT_EQ(help.controller->currentIndex, 0);

    // Opened a few times over, each press still moves exactly one page.
    for (int i = 0; i < 3; ++i) {
        // Each opening must not leave a further listener behind. Together with the openings before
        // and after this loop there are five, and with piled-up listeners one press would move
        // several pages instead of one.
        help.open();
        help.back->click();
    }
    help.open();
    help.forward->click();
    EXPECT_EQ(help.controller->currentIndex, 1);
}

TEST(HowToPlay, TitleMenuOpensThePagesAndTheArrowsPageThem) {
    shelltest::ShellWorld app;
    ASSERT_TRUE(app.world.loadSceneNow(vantor::sceneIndex::title));
    app.runner.frame();
    engine::Object& panel = app.named("How To Play");
    EXPECT_FALSE(panel.activeSelf());

    ASSERT_TRUE(app.press("How To Play Button"));
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(app.named("Help Page 1").activeSelf());
    EXPECT_FALSE(app.button("Help Previous Arrow").interactable);

    ASSERT_TRUE(app.press("Help Next Arrow"));
    EXPECT_FALSE(app.named("Help Page 1").activeSelf());
    EXPECT_TRUE(app.named("Help Page 2").activeSelf());
    ASSERT_TRUE(app.press("Help Previous Arrow"));
    EXPECT_TRUE(app.named("Help Page 1").activeSelf());

    // Leaves the panel closed while on page 2, so the reopening below shows that it starts at page
    // 1 again.
    ASSERT_TRUE(app.press("Help Next Arrow"));
    ASSERT_TRUE(app.press("Help Back Button"));
    EXPECT_FALSE(panel.activeSelf());
    ASSERT_TRUE(app.press("How To Play Button"));
    EXPECT_TRUE(app.named("Help Page 1").activeSelf());
    EXPECT_FALSE(app.named("Help Page 2").activeSelf());
}

}  // namespace
