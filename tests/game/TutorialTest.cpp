#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Text.h"
#include "game/actors/playerController.h"
#include "game/data/Playfield.h"
#include "game/data/PrefKeys.h"
#include "game/shell/SceneIndex.h"
#include "game/shell/titleMenuDataSender.h"
#include "game/tutorial/tutorialController.h"
#include "tests/game/ShellSceneFixture.h"

namespace shelltest {
namespace {

using vantor::HopDirection;
namespace keys = vantor::keys;
namespace sceneIndex = vantor::sceneIndex;

class Tutorial : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::tutorial));
        lesson = app.world.findComponent<vantor::tutorialController>();
        ASSERT_NE(lesson, nullptr);
        app.runner.frame();
    }

    int block() {
        engine::Object* player = app.world.findWithTag("Player");
        if (!player) return -1;
        engine::Vec3 p = player->transform().position();
        return vantor::playfield::setCurBlock(p.x, p.z);
    }
    vantor::playerController& character() {
        return *app.world.findWithTag("Player")->get<vantor::playerController>();
    }
    // The indices of the instruction texts on show.
    std::vector<int> textsShown() {
        std::vector<int> out;
        for (std::size_t i = 0; i < lesson->tutTexts.size(); ++i)
            if (lesson->tutTexts[i]->object().activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    bool shown(const engine::Ref<engine::Image>& prompt) { return prompt->object().activeSelf(); }
    // A short press of an arrow key, then time for a whole hop.
    void press(const char* key) {
        app.runner.holdKey(key, 0.06);
        app.runner.runFor(0.4);
    }
    void runUntil(const std::function<bool()>& done, double seconds) {
        ASSERT_TRUE(app.runner.runUntil(done, seconds).done());
    }
    int count(const std::string& tag) {
        return static_cast<int>(app.world.findAllWithTag(tag).size());
    }

    ShellWorld app;
    vantor::tutorialController* lesson = nullptr;
};

TEST_F(Tutorial, OpensOnTheFirstTextWithNoPromptAndNoHop) {
    EXPECT_EQ(textsShown(), std::vector<int>{0});
    for (auto* prompt : {&lesson->botLeft, &lesson->topRight, &lesson->topLeft, &lesson->botRight})
        EXPECT_FALSE(shown(*prompt));
    EXPECT_FLOAT_EQ(app.world.timeScale(), 1);
    EXPECT_EQ(block(), 5);
    // Before the first prompt no hop passes.
    press("down");
    EXPECT_EQ(block(), 5);
}

TEST_F(Tutorial, FourPromptedHopsInOrderThenShootingAndTheEndTouch) {
    runUntil([&] { return lesson->canFirstTap; }, 7);
    EXPECT_GE(app.world.now(), 5.9f);
    EXPECT_EQ(textsShown(), std::vector<int>{1});
    EXPECT_TRUE(shown(lesson->botLeft));

    press("up");  // not the hop asked for
    EXPECT_EQ(block(), 5);
    press("down");
    EXPECT_EQ(block(), 8);
    EXPECT_FALSE(lesson->canFirstTap);
    press("up");  // the right direction, but before the fade has finished
    EXPECT_EQ(block(), 8);

    runUntil([&] { return lesson->firstTap; }, 3);
    EXPECT_EQ(textsShown(), std::vector<int>{2});
    EXPECT_FALSE(shown(lesson->botLeft));
    EXPECT_TRUE(shown(lesson->topRight));
    press("up");
    EXPECT_EQ(block(), 5);

    runUntil([&] { return lesson->secondTap; }, 3);
    EXPECT_EQ(textsShown(), std::vector<int>{3});
    EXPECT_TRUE(shown(lesson->topLeft));
    press("right");  // out of order
    EXPECT_EQ(block(), 5);
    press("left");
    EXPECT_EQ(block(), 2);

    runUntil([&] { return lesson->thirdTap; }, 3);
    EXPECT_EQ(textsShown(), std::vector<int>{4});
    EXPECT_TRUE(shown(lesson->botRight));
    press("right");
    EXPECT_EQ(block(), 5);
    EXPECT_TRUE(lesson->fourthTap);
    EXPECT_EQ(character().facing(), HopDirection::DownRight);

    // Shooting: the first bullet a second after it starts, then targets with the bullets,
    // which the bullets pop.
    runUntil([&] { return lesson->isShooting(); }, 3);
    EXPECT_EQ(textsShown(), std::vector<int>{5});
    EXPECT_FALSE(shown(lesson->botRight));
    runUntil([&] { return count("bullet") > 0; }, 1.5);
    runUntil([&] { return lesson->spawnEnem; }, 6);
    EXPECT_EQ(textsShown(), std::vector<int>{6});
    runUntil([&] { return app.world.findByName("Target Burst") != nullptr; }, 3);

    runUntil([&] { return lesson->curText == 7; }, 6);
    runUntil([&] { return lesson->curText == 8; }, 6);
    EXPECT_FALSE(app.reopen()->hasKey(keys::tutComplete));

    // A touch already held when the lesson ends does not leave; a new one does.
    engine::Input& input = app.world.input();
    input.touchDown(7, {540, 1400});
    runUntil([&] { return lesson->isOver(); }, 2);
    EXPECT_EQ(textsShown(), std::vector<int>{8});
    app.runner.runFor(0.3);
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::tutorial);
    input.touchUp(7, {540, 1400});
    app.runner.runFor(0.1);
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::tutorial);
    app.runner.tap(engine::Vec2{540, 1400});
    app.runner.frame();
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::game);
    EXPECT_EQ(app.world.prefs().getInt(keys::tutComplete), 1);
    EXPECT_EQ(app.reopen()->getInt(keys::tutComplete), 1);
}

TEST_F(Tutorial, TouchesOnTheQuartersMakeThePromptedHops) {
    runUntil([&] { return lesson->canFirstTap; }, 7);
    app.runner.tap(headless::Quarter::TopRight);  // not asked for
    app.runner.runFor(0.4);
    EXPECT_EQ(block(), 5);
    app.runner.tap(headless::Quarter::BottomLeft);
    app.runner.runFor(0.4);
    EXPECT_EQ(block(), 8);
    runUntil([&] { return lesson->firstTap; }, 3);
    app.runner.tap(headless::Quarter::TopRight);
    app.runner.runFor(0.4);
    EXPECT_EQ(block(), 5);
}

TEST_F(Tutorial, SkipLeavesAsTheEndTouchDoesAndKeepsTheMode) {
    // The holder lives in the title scene; bring one along as the app would.
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::title));
    vantor::titleMenuDataSender::Instance(app.world)->currentGameMode =
        vantor::GameMode::defaultMode;
    ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::tutorial));
    app.runner.frame();

    ASSERT_TRUE(app.press("Skip Tutorial Button"));
    app.runner.frame();
    EXPECT_EQ(app.world.activeSceneIndex(), sceneIndex::game);
    EXPECT_EQ(app.reopen()->getInt(keys::tutComplete), 1);
    EXPECT_EQ(vantor::titleMenuDataSender::Instance(app.world)->currentGameMode,
              vantor::GameMode::defaultMode);
}

TEST_F(Tutorial, TheCharacterFiresNothingOfItsOwn) {
    app.runner.runFor(5);
    EXPECT_EQ(count("bullet"), 0);
}

}  // namespace
}  // namespace shelltest
