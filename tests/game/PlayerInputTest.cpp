#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/game/ActorTestScene.h"

namespace actortest {
namespace {

using vantor::HopDirection;

// One touch down for a single frame, then up, then a few frames to let the step act on it.
void tapAt(ActorScene& s, engine::Vec2 pixel) {
    s.world.input().touchDown(1, pixel);
    s.runner.frame();
    s.world.input().touchUp(1, pixel);
    s.steps(15);
}

// On block 5 facing down-left, having hopped in from block 2: the last hop began a full cell
// away, as in play, so a tap on a new quarter only turns.
std::unique_ptr<ActorScene> onBlock5() {
    auto s = std::make_unique<ActorScene>(SceneOptions{.startBlock = 2});
    EXPECT_TRUE(s->hop(HopDirection::DownRight));
    s->world.input().keyDown("down");
    for (int i = 0; i < 30 && s->pc->facing() != HopDirection::DownLeft; ++i) s->runner.frame();
    s->world.input().keyUp("down");
    s->steps(10);
    EXPECT_EQ(s->blockUnder(), 5);
    EXPECT_EQ(s->pc->facing(), HopDirection::DownLeft);
    return s;
}

struct QuarterCase {
    const char* name;
    engine::Vec2 pixel;
    HopDirection facing;  // afterwards
    int block;            // afterwards; the character starts on block 5 facing down-left
};

class TouchQuarters : public ::testing::TestWithParam<QuarterCase> {};

// The screen is 1080 x 1920: the midlines are x = 540 and y = 960.
TEST_P(TouchQuarters, QuickTapTurnsOrHopsByQuarter) {
    const QuarterCase& c = GetParam();
    auto scene = onBlock5();
    ActorScene& s = *scene;
    tapAt(s, c.pixel);
    EXPECT_EQ(s.pc->facing(), c.facing);
    EXPECT_EQ(s.blockUnder(), c.block);
    EXPECT_EQ(s.gc->progress.playerBlock, c.block);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TouchQuarters,
    ::testing::Values(
        // A new quarter only turns the character; the one it faces hops at once.
        QuarterCase{"topRightTurns", {800, 1500}, HopDirection::UpRight, 5},
        QuarterCase{"topLeftTurns", {200, 1500}, HopDirection::UpLeft, 5},
        QuarterCase{"bottomRightTurns", {800, 500}, HopDirection::DownRight, 5},
        QuarterCase{"bottomLeftHops", {200, 500}, HopDirection::DownLeft, 8},
        QuarterCase{"justPastBothMidlines", {541, 961}, HopDirection::UpRight, 5},
        QuarterCase{"justShortOfBothMidlines", {539, 959}, HopDirection::DownLeft, 8},
        // On a midline that half sets nothing.
        QuarterCase{"onVerticalMidlineTop", {540, 1500}, HopDirection::DownLeft, 5},
        QuarterCase{"onVerticalMidlineBottom", {540, 500}, HopDirection::DownLeft, 5},
        QuarterCase{"onHorizontalMidlineLeft", {200, 960}, HopDirection::DownLeft, 5},
        QuarterCase{"onHorizontalMidlineRight", {800, 960}, HopDirection::DownLeft, 5},
        QuarterCase{"onTheCentre", {540, 960}, HopDirection::DownLeft, 5}),
    [](const ::testing::TestParamInfo<QuarterCase>& p) { return p.param.name; });

TEST(PlayerInput, SecondTapOnTheNewQuarterHops) {
    auto scene = onBlock5();
    ActorScene& s = *scene;
    tapAt(s, {800, 1500});
    ASSERT_EQ(s.pc->facing(), HopDirection::UpRight);
    ASSERT_EQ(s.blockUnder(), 5);
    tapAt(s, {800, 1500});
    EXPECT_EQ(s.blockUnder(), 3);
}

TEST(PlayerInput, MovingFingerSteersNothing) {
    ActorScene s({.startBlock = 5});
    s.world.input().touchDown(1, {200, 500});
    s.world.input().touchMove(1, {210, 510});
    for (int i = 0; i < 20; ++i) {
        s.world.input().touchMove(1, {210.0f + static_cast<float>(i), 510});
        s.runner.frame();
    }
    // Only the first frame (the touch began) counts; it hops once, down-left, and no more.
    EXPECT_EQ(s.blockUnder(), 8);
    for (int i = 0; i < 40; ++i) {
        s.world.input().touchMove(1, {230.0f + static_cast<float>(i), 510});
        s.runner.frame();
    }
    EXPECT_EQ(s.blockUnder(), 8);
}

// Right after a respawn on the block where the last hop began, the tap flag outlives the turn
// and the same quick tap hops too.
TEST(PlayerInput, TapAfterRespawnOnTheLastHopStartTurnsAndHops) {
    ActorScene s({.startBlock = 1});
    ASSERT_TRUE(s.hop(HopDirection::DownRight));
    ASSERT_EQ(s.blockUnder(), 3);
    s.pc->freezePlayer();
    s.steps(5);
    s.character->transform().setRotation(engine::Quat::yaw(vantor::playfield::startHeading));
    s.pc->unFreezePlayer();
    s.steps(20);
    ASSERT_EQ(s.blockUnder(), 1);
    tapAt(s, {800, 500});
    EXPECT_EQ(s.pc->facing(), HopDirection::DownRight);
    EXPECT_EQ(s.blockUnder(), 3);
}

// A held touch hops again and again, each hop at least 0.3 s after the previous one began.
TEST(PlayerInput, HeldTouchKeepsHoppingAtTheInputDelay) {
    ActorScene s({.startBlock = 11});
    s.world.input().touchDown(1, {800, 1500});
    std::vector<float> hopStarts;
    std::vector<int> landedOn;
    bool wasHopping = false;
    for (int i = 0; i < 200 && hopStarts.size() < 3; ++i) {
        s.runner.frame();
        if (s.pc->isHopping() && !wasHopping) hopStarts.push_back(s.now());
        wasHopping = s.pc->isHopping();
    }
    s.world.input().touchUp(1, {800, 1500});
    s.steps(30);
    ASSERT_EQ(hopStarts.size(), 3u);
    // Turning first takes 0.1 s.
    EXPECT_GE(hopStarts[0], 0.1f);
    for (std::size_t i = 1; i < hopStarts.size(); ++i) {
        EXPECT_GE(hopStarts[i] - hopStarts[i - 1], 0.3f - 1e-4f);
        EXPECT_LE(hopStarts[i] - hopStarts[i - 1], 0.34f + 1e-4f);
    }
    // 11 -> 7 -> 4 -> 2, one diagonal cell each.
    EXPECT_EQ(s.blockUnder(), 2);
    EXPECT_FALSE(s.dead());
}

struct OrderCase {
    const char* name;
    std::vector<const char*> keys;
    bool touchBottomLeft;
    HopDirection facing;
    int block;  // from block 5, facing down-left
};

class DirectionOrder : public ::testing::TestWithParam<OrderCase> {};

// Simultaneous inputs resolve in the fixed order up-right, down-left, up-left, down-right.
TEST_P(DirectionOrder, FirstActiveDirectionWins) {
    const OrderCase& c = GetParam();
    auto scene = onBlock5();
    ActorScene& s = *scene;
    for (const char* k : c.keys) s.world.input().keyDown(k);
    if (c.touchBottomLeft) s.world.input().touchDown(1, {200, 500});
    s.runner.frame();
    s.runner.frame();
    for (const char* k : c.keys) s.world.input().keyUp(k);
    if (c.touchBottomLeft) s.world.input().touchUp(1, {200, 500});
    s.steps(20);
    EXPECT_EQ(s.pc->facing(), c.facing);
    EXPECT_EQ(s.blockUnder(), c.block);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirectionOrder,
    ::testing::Values(
        OrderCase{"upKeyBeatsBottomLeftTouch", {"up"}, true, HopDirection::UpRight, 5},
        OrderCase{"upBeatsDown", {"down", "up"}, false, HopDirection::UpRight, 5},
        OrderCase{"downBeatsLeft", {"left", "down"}, false, HopDirection::DownLeft, 8},
        OrderCase{"leftBeatsRight", {"right", "left"}, false, HopDirection::UpLeft, 5},
        OrderCase{"rightAlone", {"right"}, false, HopDirection::DownRight, 5},
        OrderCase{"allFour", {"right", "left", "down", "up"}, false, HopDirection::UpRight, 5}),
    [](const ::testing::TestParamInfo<OrderCase>& p) { return p.param.name; });

TEST(PlayerInput, FrozenTouchIgnoresSteeringButKeepsTheBlockReport) {
    ActorScene s({.startBlock = 5});
    s.pc->FreezeTouch();
    tapAt(s, {200, 500});
    EXPECT_EQ(s.blockUnder(), 5);
    s.pc->UnfreezeTouch();
    tapAt(s, {200, 500});
    EXPECT_EQ(s.blockUnder(), 8);
    EXPECT_EQ(s.gc->progress.playerBlock, 8);
}

TEST(PlayerInput, AwaitedTapIsConsumedWithoutSteering) {
    ActorScene s({.startBlock = 5});
    s.pc->IsAwaitingTap(true);
    tapAt(s, {200, 500});
    EXPECT_FALSE(s.pc->IsAwaitingTap());
    EXPECT_EQ(s.blockUnder(), 5);
    tapAt(s, {200, 500});
    EXPECT_EQ(s.blockUnder(), 8);
}

// A page's tap, or a finger, often stays down for several frames: the touch that closed the
// prompt neither turns nor hops the character however long it is held; the next touch steers.
TEST(PlayerInput, HeldTouchThatAnsweredThePromptNeverSteers) {
    ActorScene s({.startBlock = 5});
    HopDirection facingBefore = s.pc->facing();
    s.pc->IsAwaitingTap(true);
    s.world.input().touchDown(1, {800, 1500});
    for (int i = 0; i < 60; ++i) s.runner.frame();
    s.world.input().touchUp(1, {800, 1500});
    s.steps(15);
    EXPECT_FALSE(s.pc->IsAwaitingTap());
    EXPECT_EQ(s.blockUnder(), 5);
    EXPECT_EQ(s.pc->facing(), facingBefore);
    EXPECT_FALSE(s.pc->isHopping());
    tapAt(s, {200, 500});
    EXPECT_EQ(s.blockUnder(), 8);
}

TEST(PlayerInput, AwaitedTapTakesAKeyPressToo) {
    ActorScene s({.startBlock = 5});
    s.pc->IsAwaitingTap(true);
    s.world.input().keyDown("space");
    s.runner.frame();
    s.world.input().keyUp("space");
    s.runner.frame();
    EXPECT_FALSE(s.pc->IsAwaitingTap());
}

// A stand-in for the tutorial scene's controller: a fixed point of the guided sequence and
// a count of the prompt routines started after each hop.
class TutorialProbe : public vantor::TutorialHops {
public:
    vantor::TutorialHopState state;
    int toTR = 0, toTL = 0, toBR = 0, toShoot = 0;
    vantor::TutorialHopState hopState() const override { return state; }
    engine::Routine fadeToTR() override { return count(toTR); }
    engine::Routine fadeToTL() override { return count(toTL); }
    engine::Routine fadeToBR() override { return count(toBR); }
    engine::Routine fadeToShoot() override { return count(toShoot); }

private:
    static engine::Routine count(int& n) {
        ++n;
        co_return;
    }
};

struct TutorialScene {
    ActorScene s{{.startBlock = 5, .bullets = true}};
    TutorialProbe* probe = nullptr;
    TutorialScene() {
        engine::Object& o = s.world.create("Tutorial");
        probe = &o.add<TutorialProbe>();
        s.pc->tutorial = probe;
        s.pc->isTutorial = true;
        s.shotTimes.clear();
    }
    void press(const char* key) {
        s.world.input().keyDown(key);
        s.runner.frame();
        s.runner.frame();
        s.world.input().keyUp(key);
        s.steps(20);
    }
};

TEST(PlayerTutorial, OnlyTheExpectedHopPassesAndStartsItsPrompt) {
    TutorialScene t;
    t.probe->state.canFirstTap = t.probe->state.hopOpen = true;
    t.press("up");  // the first hop must be down-left
    EXPECT_EQ(t.s.blockUnder(), 5);
    EXPECT_EQ(t.s.pc->facing(), HopDirection::DownLeft);
    t.press("down");
    EXPECT_EQ(t.s.blockUnder(), 8);
    EXPECT_EQ(t.probe->toTR, 1);

    t.probe->state.firstTap = true;
    t.press("left");  // now only up-right passes
    EXPECT_EQ(t.s.blockUnder(), 8);
    t.press("up");
    EXPECT_EQ(t.s.pc->facing(), HopDirection::UpRight);
    EXPECT_EQ(t.s.blockUnder(), 5);
    EXPECT_EQ(t.probe->toTL, 1);
    EXPECT_EQ(t.probe->toTR, 1);
}

TEST(PlayerTutorial, NoHopBeforeTheTutorialAllowsIt) {
    TutorialScene t;
    t.press("down");
    EXPECT_EQ(t.s.blockUnder(), 5);
    EXPECT_EQ(t.probe->toTR, 0);
}

TEST(PlayerTutorial, FiresNoBulletsAndReportsNoBlock) {
    TutorialScene t;
    t.s.gc->progress.playerBlock = 0;
    t.s.steps(150);
    EXPECT_TRUE(t.s.shotTimes.empty());
    EXPECT_EQ(t.s.gc->progress.playerBlock, 0);
}

// Touches on the quarters steer the tutorial as the arrow keys do, so it can be played on a
// touch screen; the tutorial's own gate still holds back an unexpected direction.
TEST(PlayerTutorial, TouchesOnTheQuartersSteerItLikeTheKeys) {
    TutorialScene t;
    t.probe->state.canFirstTap = t.probe->state.hopOpen = true;
    tapAt(t.s, {800, 1500});  // top right: not the expected first hop
    EXPECT_EQ(t.s.blockUnder(), 5);
    tapAt(t.s, {200, 500});  // bottom left
    EXPECT_EQ(t.s.blockUnder(), 8);
    EXPECT_EQ(t.probe->toTR, 1);
}

}  // namespace
}  // namespace actortest
