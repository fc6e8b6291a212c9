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
#include "headless/InputScript.h"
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

// A double tap at each prompt makes the asked hop once: the second tap, made before the fade to
// the next prompt has finished, is ignored. The prompts stay in step and the lesson reaches its
// closing words with the character back on the top block.
TEST_F(Tutorial, ADoubleTapAtEachPromptHopsOnce) {
    const struct {
        bool (*open)(const vantor::tutorialController&);
        engine::Ref<engine::Image> vantor::tutorialController::*prompt;
        headless::Quarter quarter;
        int landsOn;
        int text;
    } prompts[] = {
        {[](const auto& l) { return l.canFirstTap; }, &vantor::tutorialController::botLeft,
         headless::Quarter::BottomLeft, 8, 1},
        {[](const auto& l) { return l.firstTap; }, &vantor::tutorialController::topRight,
         headless::Quarter::TopRight, 5, 2},
        {[](const auto& l) { return l.secondTap; }, &vantor::tutorialController::topLeft,
         headless::Quarter::TopLeft, 2, 3},
        {[](const auto& l) { return l.thirdTap; }, &vantor::tutorialController::botRight,
         headless::Quarter::BottomRight, 5, 4},
    };
    for (const auto& p : prompts) {
        SCOPED_TRACE("text " + std::to_string(p.text));
        runUntil([&] { return p.open(*lesson); }, 8);
        EXPECT_EQ(textsShown(), std::vector<int>{p.text});
        EXPECT_TRUE(shown(lesson->*p.prompt));
        for (int tap = 0; tap < 2; ++tap) {
            app.runner.tap(p.quarter);
            app.runner.runFor(0.45);
            EXPECT_EQ(block(), p.landsOn) << "after tap " << tap + 1;
        }
    }
    // The bullets reach the targets, and the closing words come.
    runUntil([&] { return app.world.findByName("Target Burst") != nullptr; }, 15);
    runUntil([&] { return lesson->isOver(); }, 20);
    EXPECT_EQ(textsShown(), std::vector<int>{8});
    EXPECT_EQ(block(), 5);
}

// The first prompt takes the asked hop from the first frame it has been drawn on, by touch or
// by key, and nothing that came before it: not an input in the frame that shows it (given
// before it could be seen), nor one long before it.
TEST(TutorialFirstPrompt, TakesTheAskedHopFromTheFrameItShowsAndNothingEarlier) {
    // Frames from the scene's load until the first prompt is on show (the same in every world).
    long framesToPrompt = 0;
    {
        ShellWorld probe;
        ASSERT_TRUE(probe.world.loadSceneNow(sceneIndex::tutorial));
        auto* lesson = probe.world.findComponent<vantor::tutorialController>();
        ASSERT_NE(lesson, nullptr);
        // As built, before any frame (a scene change draws one before the lesson starts): no
        // ring, and the welcome alone.
        for (auto* prompt :
             {&lesson->botLeft, &lesson->topRight, &lesson->topLeft, &lesson->botRight})
            EXPECT_FALSE((*prompt)->object().activeInHierarchy());
        for (std::size_t i = 0; i < lesson->tutTexts.size(); ++i)
            EXPECT_EQ(lesson->tutTexts[i]->object().activeInHierarchy(), i == 0) << i;
        while (!lesson->botLeft->object().activeInHierarchy()) {
            ASSERT_LT(framesToPrompt, 1000);
            probe.runner.frame();
            ++framesToPrompt;
        }
        EXPECT_TRUE(lesson->canFirstTap);
    }
    struct Case {
        const char* name;
        bool byKey;
        long framesEarly;  // 0: the input comes in the first frame after the prompt was drawn
        bool hops;
    };
    for (Case c : {Case{"touch as the prompt shows", false, 0, true},
                   Case{"key as the prompt shows", true, 0, true},
                   Case{"touch in the frame that shows it", false, 1, false},
                   Case{"key in the frame that shows it", true, 1, false},
                   Case{"touch a second before", false, 50, false},
                   Case{"key a second before", true, 50, false}}) {
        SCOPED_TRACE(c.name);
        ShellWorld app;
        ASSERT_TRUE(app.world.loadSceneNow(sceneIndex::tutorial));
        auto* lesson = app.world.findComponent<vantor::tutorialController>();
        ASSERT_NE(lesson, nullptr);
        app.runner.runFrames(framesToPrompt - c.framesEarly);
        EXPECT_EQ(lesson->botLeft->object().activeInHierarchy(), c.framesEarly == 0);
        auto& character = *app.world.findWithTag("Player")->get<vantor::playerController>();
        engine::Vec3 start = character.transform().position();
        engine::Input& input = app.world.input();
        engine::Vec2 bottomLeft = headless::quarterPixel(headless::Quarter::BottomLeft, 1080, 1920);
        if (c.byKey)
            input.keyDown("down");
        else
            input.touchDown(1, bottomLeft);
        app.runner.frame();
        if (c.byKey)
            input.keyUp("down");
        else
            input.touchUp(1, bottomLeft);
        if (c.hops) {
            // Under way in that very frame.
            EXPECT_TRUE(character.isHopping());
            EXPECT_NE(character.transform().position(), start);
            app.runner.runFor(0.5);
            engine::Vec3 p = character.transform().position();
            EXPECT_EQ(vantor::playfield::setCurBlock(p.x, p.z), 8);
            continue;
        }
        app.runner.runFor(1);
        EXPECT_TRUE(lesson->botLeft->object().activeInHierarchy());
        EXPECT_TRUE(lesson->canFirstTap);
        EXPECT_FALSE(character.isHopping());
        EXPECT_EQ(character.transform().position(), start);
    }
}

// Frame by frame through the whole lesson: a target is never seen anywhere but standing on
// block 14, in line with the bullets, and it stays until a bullet pops it there.
TEST_F(Tutorial, TargetsAreOnlyEverSeenOnTheirBlock) {
    const engine::Vec3 block14 = vantor::playfield::blockCentre(14);
    int framesWithTarget = 0;
    bool popped = false;
    auto targetsPlaced = [&] {
        popped = popped || app.world.findByName("Target Burst") != nullptr;
        for (engine::Object* o : app.world.objects()) {
            if (o->name() != "Target" || !o->activeInHierarchy()) continue;
            ++framesWithTarget;
            engine::Vec3 p = o->transform().position();
            EXPECT_FLOAT_EQ(p.x, block14.x) << "frame " << app.world.time().frameCount;
            EXPECT_FLOAT_EQ(p.z, block14.z) << "frame " << app.world.time().frameCount;
            EXPECT_FLOAT_EQ(p.y, 1) << "frame " << app.world.time().frameCount;
            EXPECT_EQ(vantor::playfield::setCurBlock(p.x, p.z), 14);
        }
        return !::testing::Test::HasFailure();
    };
    auto until = [&](const std::function<bool()>& done, double seconds) {
        ASSERT_TRUE(
            app.runner.runUntil([&] { return !targetsPlaced() || done(); }, seconds).done());
        ASSERT_FALSE(::testing::Test::HasFailure());
    };
    until([&] { return lesson->canFirstTap; }, 7);
    for (auto [key, done] : {std::pair<const char*, bool*>{"down", &lesson->firstTap},
                             {"up", &lesson->secondTap},
                             {"left", &lesson->thirdTap},
                             {"right", &lesson->fourthTap}}) {
        app.world.input().keyDown(key);
        app.runner.frame();
        app.world.input().keyUp(key);
        bool* flag = done;
        until([&] { return *flag; }, 3);
    }
    until([&] { return lesson->isOver(); }, 20);
    EXPECT_GT(framesWithTarget, 0);
    EXPECT_TRUE(popped);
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
