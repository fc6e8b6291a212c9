// Input through SDL's own event queue: fingers and the mouse reach the game's touches in
// bottom-left pixels, keys by name, and presses on buttons stay with the UI.

#include <gtest/gtest.h>

#include "FrontendTestSupport.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/UiRect.h"

namespace {

using engine::Vec2;
using namespace frontend_test;

// A press together with the halves of the screen it should be found in.
struct QuarterCase {
    const char* name;
    Vec2 pixel;  // bottom-left origin, 540 x 960
    bool right, top;
};

// At 540 by 960 the middle lies at 270, 480. Each point is far enough from both middle lines that
// the one-pixel tolerance cannot move it into another quarter.
const QuarterCase kQuarters[] = {
    {"top right", {400, 800}, true, true},
    {"top left", {120, 700}, false, true},
    {"bottom left", {60, 100}, false, false},
    {"bottom right", {500, 300}, true, false},
};

// The test parameter: the same checks run once with a finger and once with the mouse.
enum class Pointer { Finger, Mouse };

// Holds no state of its own; each test opens its own app and reads only the parameter.
class QuarterTouch : public ::testing::TestWithParam<Pointer> {};

TEST_P(QuarterTouch, ReachesTheGameAtItsPixelAndQuarter) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    InputProbe& probe = addProbe(app.world());
    app.frames(1);
    for (const QuarterCase& q : kQuarters) {
        // The probe collects across presses, so it is emptied for each quarter and the counts
        // below are for one press alone.
        probe.began.clear();
        probe.ended.clear();
        if (GetParam() == Pointer::Finger)
            app.tap(q.pixel);
        else
            app.click(q.pixel);
        // Fatal, because front() on an empty list is undefined.
        ASSERT_EQ(probe.began.size(), 1u) << q.name;
        const engine::Touch& t = probe.began.front();
        EXPECT_NEAR(t.position.x, q.pixel.x, 1.0f) << q.name;
        EXPECT_NEAR(t.position.y, q.pixel.y, 1.0f) << q.name;
        // Compares with the input's own screen size, as game code would. For 400, 800 both
        // comparisons are true; for 120, 700 only the one for the top is.
        EXPECT_EQ(t.position.x > app.world().input().screenWidth() / 2, q.right) << q.name;
        EXPECT_EQ(t.position.y > app.world().input().screenHeight() / 2, q.top) << q.name;
        // tap() and click() include the release and the frames to deliver it, so the end of the
        // touch is already recorded here.
        EXPECT_EQ(probe.ended.size(), 1u) << q.name;
        if (GetParam() == Pointer::Mouse) {
            EXPECT_EQ(t.id, 0) << "the mouse is touch 0";
        } else {
            EXPECT_GT(t.id, 0) << "fingers never take id 0";
        }
    }
    // Every press has been let go, so no touch may linger after the last quarter.
    EXPECT_EQ(app.world().input().touchCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pointers, QuarterTouch,
                         ::testing::Values(Pointer::Finger, Pointer::Mouse));

// Moves the mouse first with the button up, then with it down, and runs a frame after each event
// so that every state can be seen by itself.
TEST(InputRouting, TheMouseMovesTheTouchOnlyWhilePressed) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    app.pushMouseMove({100, 100});
    app.frames(1);
    // Hovering alone makes no touch.
    EXPECT_EQ(app.world().input().touchCount(), 0);
    app.pushMouseDown({100, 100});
    app.frames(1);
    app.pushMouseMove({300, 500});
    app.frames(1);
    ASSERT_EQ(app.world().input().touchCount(), 1);
    // The drag updates the touch that the press began; it does not add a second one.
    EXPECT_NEAR(app.world().input().touch(0).position.x, 300, 1);
    EXPECT_NEAR(app.world().input().touch(0).position.y, 500, 1);
    app.pushMouseUp({300, 500});
    app.frames(1);
    EXPECT_EQ(app.world().input().touchCount(), 0);
}

TEST(InputRouting, TwoFingersAreTwoTouches) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    InputProbe& probe = addProbe(app.world());
    // The finger numbers 7 and 9 are the ones given to SDL. The test asks only that the resulting
    // touch ids differ, not that they match these.
    app.pushFingerDown(7, {100, 100});
    app.pushFingerDown(9, {400, 800});
    // Both fingers go down before this single frame, so two presses arriving together must not
    // merge into one.
    app.frames(1);
    ASSERT_EQ(probe.began.size(), 2u);
    EXPECT_NE(probe.began[0].id, probe.began[1].id);
    app.pushFingerUp(7, {100, 100});
    app.pushFingerUp(9, {400, 800});
    app.frames(2);
    EXPECT_EQ(app.world().input().touchCount(), 0);
}

TEST(InputRouting, KeysArriveByTheirEngineNames) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    InputProbe& probe = addProbe(app.world());
    // Press and release get a frame each, since a key pressed and released within one frame could
    // not be seen as held.
    for (const char* key : {"up", "down", "left", "right", "escape", "space", "return", "a", "7"}) {
        app.pushKeyDown(key);
        app.frames(1);
        EXPECT_TRUE(app.world().input().keyHeld(key)) << key;
        app.pushKeyUp(key);
        app.frames(1);
        EXPECT_FALSE(app.world().input().keyHeld(key)) << key;
    }
    // The whole list is compared, so each key must have been reported as pressed once, in this
    // order, with nothing added by the releases.
    EXPECT_EQ(probe.pressedKeys, (std::vector<std::string>{"up", "down", "left", "right", "escape",
                                                           "space", "return", "a", "7"}));
}

TEST(InputRouting, F3TogglesTheFrameTimeOverlay) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    EXPECT_FALSE(app.app().overlayShown());
    app.pushKeyDown("f3");
    // The release must not toggle again: press and release together leave the overlay shown.
    app.pushKeyUp("f3");
    app.frames(2);
    EXPECT_TRUE(app.app().overlayShown());
    EXPECT_TRUE(app.screenshot(screenshotDir() / "overlay.png"));
    // Pressed without a release this time; the press alone is enough to hide the overlay.
    app.pushKeyDown("f3");
    app.frames(1);
    EXPECT_FALSE(app.app().overlayShown());
}

// A canvas with one button in the bottom-left quarter.
struct ButtonScene {
    engine::Button* button = nullptr;
    int clicks = 0;

    // The click listener captures this scene by its address, so the scene must stay where it was
    // built for as long as the button can be clicked.
    explicit ButtonScene(engine::World& world) {
        auto& canvas = world.create("canvas", [](engine::Object& o) { o.add<engine::Canvas>(); });
        auto& object = world.create("pause", [&](engine::Object& o) {
            auto& r = o.add<engine::UiRect>();
            // With anchors, pivot and offset all at zero, the button's lower left corner sits in
            // the window's. At 540 by 960 it covers 0 to 200 pixels both ways.
            r.anchorMin = r.anchorMax = {0, 0};
            r.pivot = {0, 0};
            r.offset = {0, 0};
            r.size = {400, 400};  // canvas units: 200 x 200 pixels at 540 x 960
            o.add<engine::Image>().color = engine::Color::hex(0xff7a3d);
            // The pointer refers to the component inside the created object; the scene does not
            // own it.
            button = &o.add<engine::Button>();
            button->keep(button->addListener([this] { ++clicks; }));
        });
        object.transform().setParent(&canvas, false);
    }
};

// Press and release are pushed separately here, with a frame between them, so that the pressed
// state can be observed.
TEST_P(QuarterTouch, APressOnAButtonPressesItAndNeverReachesTheGame) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    ButtonScene scene(app.world());
    InputProbe& probe = addProbe(app.world());
    app.frames(1);
    // Inside the button, which reaches to 200 on both axes.
    Vec2 onButton{100, 100};
    if (GetParam() == Pointer::Finger)
        app.pushFingerDown(1, onButton);
    else
        app.pushMouseDown(onButton);
    app.frames(1);
    EXPECT_TRUE(scene.button->pressed());
    EXPECT_TRUE(app.screenshot(screenshotDir() / "button-pressed.png"));
    if (GetParam() == Pointer::Finger)
        app.pushFingerUp(1, onButton);
    else
        app.pushMouseUp(onButton);
    app.frames(1);
    EXPECT_FALSE(scene.button->pressed());
    // One press and release counts as exactly one click.
    EXPECT_EQ(scene.clicks, 1);
    EXPECT_TRUE(probe.began.empty());
    // The release is withheld as well: the game must not see the end of a touch whose beginning it
    // never got.
    EXPECT_TRUE(probe.ended.empty());

    // Beside the button the same press is the game's.
    if (GetParam() == Pointer::Finger)
        app.tap({300, 100});
    else
        app.click({300, 100});
    // The point 300, 100 is 100 pixels to the right of the button's edge, so the click count stays
    // at one while the probe now sees the touch.
    EXPECT_EQ(scene.clicks, 1);
    EXPECT_EQ(probe.began.size(), 1u);
}

TEST(InputRouting, ANonInteractableButtonLetsThePressThrough) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    ButtonScene scene(app.world());
    // Same button and same spot as in the test above; only this flag differs, so it alone decides
    // who gets the press.
    scene.button->interactable = false;
    InputProbe& probe = addProbe(app.world());
    app.tap({100, 100});
    EXPECT_EQ(scene.clicks, 0);
    EXPECT_EQ(probe.began.size(), 1u);
}

TEST(InputRouting, TypingGoesToTheSelectedFieldAndReturnSubmits) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    engine::InputField* field = nullptr;
    std::vector<std::string> submitted;
    auto& canvas = app.world().create("canvas", [](engine::Object& o) { o.add<engine::Canvas>(); });
    auto& object = app.world().create("name", [&](engine::Object& o) {
        auto& r = o.add<engine::UiRect>();
        // By the same scale, 400 by 70 pixels. No anchors are set, so the taps at 270, 480 count
        // on the default placing the field over the middle of the window.
        r.size = {800, 140};
        o.add<engine::Image>().color = engine::Color::white();
        field = &o.add<engine::InputField>();
        field->placeholder = "Your name";
        field->addSubmitListener([&](const std::string& text) { submitted.push_back(text); });
    });
    object.transform().setParent(&canvas, false);
    InputProbe& probe = addProbe(app.world());

    // Text sent while nothing is selected must be dropped, not held back for the field selected
    // next.
    app.pushText("ignored");  // no field selected yet
    app.frames(1);
    EXPECT_EQ(field->text, "");
    app.tap({270, 480});
    EXPECT_TRUE(field->selected());
    // Selecting a field belongs to the UI, as pressing a button does, so the game sees no touch.
    EXPECT_TRUE(probe.began.empty());
    // The two pieces join to "Annie" and the backspace takes off the last letter, leaving "Anni".
    // All of it arrives in one frame, so the order of the events must be kept.
    app.pushText("Ann");
    app.pushText("ie");
    app.pushKeyDown("backspace");
    app.pushKeyUp("backspace");
    app.frames(1);
    EXPECT_EQ(field->text, "Anni");
    EXPECT_TRUE(app.screenshot(screenshotDir() / "input-field.png"));
    app.pushKeyDown("return");
    app.frames(1);
    // Submitted exactly once, with the edited text.
    EXPECT_EQ(submitted, std::vector<std::string>{"Anni"});
    // Return also ends the selection, which is why the field has to be tapped again below.
    EXPECT_FALSE(field->selected());

    // A press elsewhere ends the editing.
    app.tap({270, 480});
    ASSERT_TRUE(field->selected());
    // 380 pixels below the field's middle, well clear of its 70-pixel height.
    app.tap({270, 100});
    EXPECT_FALSE(field->selected());
}

}  // namespace
