/*
 * Checks how Input turns raw touch and key events into a per-frame view. Events may come at any
 * point in a frame and change positions and held keys at once, while endFrame ages the state: a
 * new touch becomes stationary, an ended one disappears and key presses expire. Tests therefore
 * read the state before they call endFrame. The scripted suite runs whole touch lifetimes through
 * this cycle, and the single tests cover positions, keys, clearing and screen size.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Input.h"

using engine::Input;
using engine::TouchPhase;

namespace {

// One touch's phase as each frame sees it, after the events fed before that frame.
struct TouchScript {
    const char* name;
    // A null entry means that no event arrives before that frame.
    std::vector<std::function<void(Input&)>> beforeFrame;  // one entry per frame
    std::vector<std::optional<TouchPhase>> seen;           // none: no touch in that frame
};

class TouchPhases : public ::testing::TestWithParam<TouchScript> {};

TEST_P(TouchPhases, AgeFrameByFrame) {
    const TouchScript& script = GetParam();
    Input input;
    // The loop indexes both lists by the length of seen, so they must match.
    ASSERT_EQ(script.beforeFrame.size(), script.seen.size());
    for (std::size_t frame = 0; frame < script.seen.size(); ++frame) {
        // Calling an empty std::function throws, so null entries are skipped.
        if (script.beforeFrame[frame]) script.beforeFrame[frame](input);
        if (script.seen[frame]) {
            ASSERT_EQ(input.touchCount(), 1) << "frame " << frame;
            EXPECT_EQ(input.touch(0).phase, *script.seen[frame]) << "frame " << frame;
        } else {
            EXPECT_EQ(input.touchCount(), 0) << "frame " << frame;
        }
        // Must follow the checks, since it moves each touch on to its next phase.
        input.endFrame();
    }
}

auto down = [](Input& in) { in.touchDown(1, {5, 5}); };
auto move = [](Input& in) { in.touchMove(1, {6, 7}); };
auto up = [](Input& in) { in.touchUp(1, {6, 7}); };
auto cancel = [](Input& in) { in.touchCancel(1); };
// Press and release both arrive before one frame. The touch still shows Began first, and its end
// is held back until the next frame, so a quick tap is never lost.
auto tap = [](Input& in) {
    in.touchDown(1, {5, 5});
    in.touchUp(1, {5, 5});
};
// The move joins the first frame, which reports Began; the frame after is Stationary, not a late
// Moved.
auto downMove = [](Input& in) {
    in.touchDown(1, {5, 5});
    in.touchMove(1, {9, 9});
};

// Script names become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Script, TouchPhases,
    ::testing::Values(TouchScript{"pressHoldRelease",
                                  {down, nullptr, move, nullptr, up, nullptr},
                                  {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                   TouchPhase::Stationary, TouchPhase::Ended, std::nullopt}},
                      TouchScript{"quickTapBetweenFrames",
                                  {tap, nullptr, nullptr},
                                  {TouchPhase::Began, TouchPhase::Ended, std::nullopt}},
                      TouchScript{"moveBeforeTheFirstFrameStillBegins",
                                  {downMove, nullptr},
                                  {TouchPhase::Began, TouchPhase::Stationary}},
                      TouchScript{"cancelled",
                                  {down, cancel, nullptr},
                                  {TouchPhase::Began, TouchPhase::Cancelled, std::nullopt}},
                      TouchScript{"eventsForAnUnknownFingerAreIgnored",
                                  {move, up, nullptr},
                                  {std::nullopt, std::nullopt, std::nullopt}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(InputTest, TouchCarriesItsLatestPosition) {
    Input input;
    input.touchDown(3, {1, 2});
    input.touchMove(3, {4, 5});
    EXPECT_EQ(input.touch(0).id, 3);
    // The new position is visible before any endFrame.
    EXPECT_EQ(input.touch(0).position, (engine::Vec2{4, 5}));
    input.endFrame();
    input.touchUp(3, {6, 7});
    EXPECT_EQ(input.touch(0).position, (engine::Vec2{6, 7}));
}

TEST(InputTest, AFingerPressedAgainRightAfterItsReleaseIsANewTouch) {
    Input input;
    input.touchDown(1, {0, 0});
    input.endFrame();
    input.touchUp(1, {0, 0});
    // The ended touch keeps its entry until the frame is over, so the same finger id briefly
    // appears twice. After endFrame only the new touch is left, moved up to index 0.
    input.touchDown(1, {8, 8});
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);
    input.endFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
}

TEST(InputTest, KeysArePressedOnlyTheFrameTheyGoDown) {
    Input input;
    input.keyDown("left");
    EXPECT_TRUE(input.keyHeld("left"));
    EXPECT_TRUE(input.keyPressed("left"));
    EXPECT_TRUE(input.anyKeyPressed());
    input.endFrame();
    // The key is already held, so this repeat must not count as a new press.
    input.keyDown("left");  // key repeat while held
    EXPECT_TRUE(input.keyHeld("left"));
    EXPECT_FALSE(input.keyPressed("left"));
    EXPECT_FALSE(input.anyKeyPressed());
    // Letting go clears the held state, so the next down is a real press even within the same
    // frame.
    input.keyUp("left");
    EXPECT_FALSE(input.keyHeld("left"));
    input.keyDown("left");
    EXPECT_TRUE(input.keyPressed("left")) << "released and pressed again";
}

TEST(InputTest, APressThatIsNotAKeyCountsAsAnyKeyForOneFrame) {
    Input input;
    input.anyPress();
    EXPECT_TRUE(input.anyKeyPressed());
    // There is no release for such a press; the end of the frame alone clears it.
    input.endFrame();
    EXPECT_FALSE(input.anyKeyPressed());
}

TEST(InputTest, ClearForgetsEverything) {
    Input input;
    input.touchDown(1, {0, 0});
    // Down and up within one frame leave an ending waiting for the next frame, which clear has to
    // drop as well.
    input.touchUp(1, {0, 0});
    input.keyDown("up");
    input.clear();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.keyHeld("up"));
    EXPECT_FALSE(input.keyPressed("up"));
    input.endFrame();
    EXPECT_EQ(input.touchCount(), 0) << "no pending ending survives a clear";
}

TEST(InputTest, ScreenSizeDefaultsToPortraitReference) {
    Input input;
    EXPECT_EQ(input.screenWidth(), 1080);
    EXPECT_EQ(input.screenHeight(), 1920);
    // Both sizes change together; half of each default keeps the same shape.
    input.setScreenSize(540, 960);
    EXPECT_EQ(input.screenWidth(), 540);
    EXPECT_EQ(input.screenHeight(), 960);
}

}  // namespace
