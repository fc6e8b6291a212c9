/*
 * Plays scripts into a world frame by frame and compares what a component saw with the expected
 * pattern. For each frame, play() lets the ScriptPlayer apply its input before the world runs, and
 * InputRecorder stores a FrameInput from inside that frame. touchPhases() and keyFrames() then
 * turn the records into strings with one letter per frame, so a whole schedule can be checked at
 * once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/UiRect.h"
#include "engine/World.h"
#include "headless/ScriptPlayer.h"

namespace headless {
namespace {

using engine::TouchPhase;

// What the game saw of the input in each frame.
struct FrameInput {
    std::vector<engine::Touch> touches;
    bool upHeld = false, spacePressed = false, spaceHeld = false;
};

class InputRecorder : public engine::Component {
public:
    std::vector<FrameInput> frames;

protected:
    void onFrame() override {
        const engine::Input& in = world().input();
        frames.push_back(
            {in.touches(), in.keyHeld("up"), in.keyPressed("space"), in.keyHeld("space")});
    }
};

char letter(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return 'B';
        case TouchPhase::Moved:
            return 'M';
        case TouchPhase::Stationary:
            return 'S';
        case TouchPhase::Ended:
            return 'E';
        case TouchPhase::Cancelled:
            return 'C';
    }
    // Reached only by a value outside the five phases above.
    return '?';
}

class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.create("recorder", [&](engine::Object& o) { recorder = &o.add<InputRecorder>(); });
    }

    // A second call in the same test replaces the player, but recorded frames add up and
    // finishedAt keeps its first value. A script that fails to parse ends only this function, so
    // the calling test goes on with no frames played.
    void play(const std::string& text, int frames, double frameSeconds = 0.02,
              bool throughUi = false) {
        InputScript script = InputScript::parse(text);
        ASSERT_TRUE(script.ok()) << script.error()->expected;
        player = ScriptPlayer(script);
        for (int i = 0; i < frames; ++i) {
            // Through the UI the player gets the whole world, so presses can go to buttons;
            // otherwise it works on the input alone, with game time as its clock.
            if (throughUi)
                player.apply(world, ui);
            else
                player.apply(world.input(), world.now());
            world.frame(frameSeconds);
            if (player.finished() && finishedAt < 0) finishedAt = i;
        }
    }

    // One letter per frame for the first touch: its phase, or '-' for no touch.
    std::string touchPhases() const {
        std::string out;
        for (const FrameInput& f : recorder->frames)
            out += f.touches.empty() ? '-' : letter(f.touches[0].phase);
        return out;
    }
    // Each frame gets one letter, so the order decides: a fresh press of space hides its hold, and
    // either hides the up key.
    std::string keyFrames() const {
        std::string out;
        for (const FrameInput& f : recorder->frames)
            out += f.spacePressed ? 'P' : f.spaceHeld ? 'H' : f.upHeld ? 'U' : '-';
        return out;
    }

    engine::World world;
    engine::UiEvents ui;
    InputRecorder* recorder = nullptr;
    ScriptPlayer player;
    int finishedAt = -1;
};

TEST_F(ScriptPlayerTest, AHoldGoesDownStaysStillAndLiftsOnTime) {
    play("touch tl 0.1", 8);
    // 0.1 s / 0.02 s = 5 frames down (0 to 4); the lift shows in frame 5, where the script also
    // finishes.
    EXPECT_EQ(touchPhases(), "BSSSSE--");
    EXPECT_EQ(recorder->frames[0].touches[0].position, (engine::Vec2{270, 1440}));
    EXPECT_EQ(finishedAt, 5);
}

TEST_F(ScriptPlayerTest, TapsAndPressesLastOneFrame) {
    play("tap br\ntap 10 20\npress space\nwait 0.04\nkey up 0.04", 9);
    // Only the first touch in the list gets a letter: frame 1 shows the first tap's lift, frame 2
    // the second's.
    EXPECT_EQ(touchPhases().substr(0, 4), "BEE-");
    // The second tap goes down in the frame the first one lifts.
    ASSERT_EQ(recorder->frames[1].touches.size(), 2u);
    EXPECT_EQ(recorder->frames[1].touches[1].phase, TouchPhase::Began);
    EXPECT_EQ(recorder->frames[1].touches[1].position, (engine::Vec2{10, 20}));
    // Frames 0 and 1 go to the taps, 2 to the press, 3 and 4 to the wait, 5 and 6 to the held key.
    EXPECT_EQ(keyFrames(), "--P--UU--");
}

TEST_F(ScriptPlayerTest, QuarterPixelsFollowTheScreenSizeWhenTheCommandStarts) {
    play("tap tl\ntap tr", 2);
    world.input().setScreenSize(540, 960);
    play("tap bl\ntap br", 3);
    ASSERT_EQ(recorder->frames.size(), 5u);
    EXPECT_EQ(recorder->frames[0].touches[0].position, (engine::Vec2{270, 1440}));
    // The newest touch is last in the list; the previous tap's lift shares this frame and comes
    // before it.
    EXPECT_EQ(recorder->frames[1].touches.back().position, (engine::Vec2{810, 1440}));
    EXPECT_EQ(recorder->frames[2].touches.back().position, (engine::Vec2{135, 240}));
    EXPECT_EQ(recorder->frames[3].touches.back().position, (engine::Vec2{405, 240}));
}

TEST_F(ScriptPlayerTest, LongScriptsKeepTheirScheduleWithoutDrift) {
    std::string text;
    // Each round is 15 frames down and 5 up. A rounding error carried from one command to the next
    // would add up over 200 commands and move the last lift.
    for (int i = 0; i < 100; ++i) text += "touch tl 0.3\nwait 0.1\n";
    play(text, 2100);
    // 100 rounds of 0.4 s at 0.02 s a frame: the last lift falls in frame 100 * 20 - 5.
    std::string phases = touchPhases();
    EXPECT_EQ(phases.rfind('E'), 1995u);
    EXPECT_EQ(std::count(phases.begin(), phases.end(), 'B'), 100);
    EXPECT_EQ(phases.substr(0, 21), "BSSSSSSSSSSSSSSE----B");
    // The closing wait ends as frame 2000 starts, at 40 s.
    EXPECT_EQ(finishedAt, 2000);
}

TEST_F(ScriptPlayerTest, EndsFallOnTheNearestFrameWhenFramesDoNotDivideTheTime) {
    play("touch tl 0.1", 6, 0.03);
    // Frames start at 0, 0.03, 0.06, 0.09: 0.09 is nearest to 0.1.
    EXPECT_EQ(touchPhases(), "BSSE--");
}

TEST_F(ScriptPlayerTest, AZeroHoldStillLastsOneFrame) {
    play("touch bl 0\nkey up 0", 4);
    EXPECT_EQ(touchPhases(), "BE--");
    // The key goes down in frame 1, because the zero-length touch still used up frame 0.
    EXPECT_EQ(keyFrames(), "-U--");
}

TEST_F(ScriptPlayerTest, GameTimeWaitsStopWhilePausedButTapsStillRun) {
    world.setTimeScale(0);
    play("tap tl\nwait 0.1\ntap tr", 10);
    EXPECT_EQ(touchPhases(), "BE--------");
    EXPECT_FALSE(player.finished());
    EXPECT_EQ(player.currentLine(), 2);
}

TEST_F(ScriptPlayerTest, PressesOnTheUiGoToItAndNotToTheGame) {
    int clicks = 0;
    engine::Object& canvas =
        world.create("canvas", [](engine::Object& o) { o.add<engine::Canvas>(); });
    engine::Object& button = world.create("button", [&](engine::Object& o) {
        auto& rect = o.add<engine::UiRect>();
        rect.anchorMin = rect.anchorMax = {0.25f, 0.75f};  // centred on the top-left quarter
        auto& pressable = o.add<engine::Button>();
        pressable.keep(pressable.addListener([&] { ++clicks; }));
    });
    button.transform().setParent(&canvas);
    play("touch tl 0.06\ntap br", 6, 0.02, /*throughUi=*/true);
    EXPECT_EQ(clicks, 1);
    // The UI holds its press in frames 0 to 2. Its lift in frame 3 is kept from the game too: the
    // first touch seen there is the new tap's B, not an E.
    EXPECT_EQ(touchPhases(), "---BE-");
}

}  // namespace
}  // namespace headless
