#include <gtest/gtest.h>

#include <string>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/InputField.h"
#include "engine/Modal.h"
#include "engine/UiEvents.h"
#include "engine/UiLayers.h"
#include "engine/UiRect.h"
#include "engine/World.h"

namespace engine {
namespace {

// A 1080 x 1920 screen, so canvas units are pixels.
class UiEventsTest : public ::testing::Test {
protected:
    Object& canvas(const std::string& name, int sortOrder = 0) {
        return world.create(name, [&](Object& o) { o.add<Canvas>().sortOrder = sortOrder; });
    }
    // A 200 x 100 element whose centre sits at (x, y).
    Object& element(Object& parent, const std::string& name, float x, float y) {
        Object& o = world.create(name, [&](Object& e) {
            auto& r = e.add<UiRect>();
            r.anchorMin = r.anchorMax = {0, 0};
            r.offset = {x, y};
            r.size = {200, 100};
        });
        o.transform().setParent(&parent);
        return o;
    }
    Button& button(Object& parent, const std::string& name, float x, float y) {
        Button& b = element(parent, name, x, y).add<Button>();
        b.keep(b.addListener([this, name] { clicks += name + ";"; }));
        return b;
    }
    // A panel over the whole screen, hidden until opened, with one button of its own.
    Object& panel(Object& parent, const std::string& name, float buttonX, float buttonY) {
        Object& p = element(parent, name, 540, 960);
        p.get<UiRect>()->size = {1080, 1920};
        p.add<Modal>();
        button(p, name + "Button", buttonX, buttonY);
        p.setActive(false);
        return p;
    }
    // A tap: what it clicked, and whether the game would have seen it as a touch.
    std::string tap(Vec2 pixel, bool* leftToGame = nullptr) {
        clicks.clear();
        bool taken = ui.pointerDown(world, 0, pixel);
        ui.pointerUp(world, 0, pixel);
        if (leftToGame) *leftToGame = !taken;
        return clicks;
    }
    std::string topName(Vec2 pixel) {
        Button* b = UiEvents::buttonAt(world, pixel);
        return b ? b->object().name() : "none";
    }

    World world;
    UiEvents ui;
    std::string clicks;
};

TEST_F(UiEventsTest, TheTopmostButtonInDrawOrderIsHit) {
    Object& c = canvas("c");
    Button& parent = button(c, "parent", 500, 500);
    // Children draw over their parent (and lay out in its rectangle: this one is centred at
    // 550, 500); later siblings draw over earlier ones.
    button(parent.object(), "child", 150, 50);
    button(c, "later", 700, 500);
    EXPECT_EQ(topName({420, 500}), "parent");
    EXPECT_EQ(topName({520, 500}), "child");
    EXPECT_EQ(topName({620, 500}), "later");
    EXPECT_EQ(topName({900, 900}), "none");
}

TEST_F(UiEventsTest, CanvasesStackBySortOrderThenByCreation) {
    Object& high = canvas("high", 5);
    Object& low = canvas("low", 0);
    Object& lowLater = canvas("lowLater", 0);
    button(high, "onHigh", 500, 500);
    button(low, "onLow", 500, 500);
    button(lowLater, "onLowLater", 500, 700);
    button(low, "onLowAt700", 500, 700);
    EXPECT_EQ(topName({500, 500}), "onHigh");
    EXPECT_EQ(topName({500, 700}), "onLowLater");
    high.get<Canvas>()->sortOrder = -1;
    EXPECT_EQ(topName({500, 500}), "onLow");
}

TEST_F(UiEventsTest, HiddenDisabledAndNonInteractableButtonsLetPressesThrough) {
    Object& c = canvas("c");
    button(c, "below", 500, 500);
    Button& middle = button(c, "middle", 500, 500);
    Button& top = button(c, "top", 500, 500);
    top.interactable = false;
    EXPECT_EQ(topName({500, 500}), "middle");
    middle.object().setActive(false);
    EXPECT_EQ(topName({500, 500}), "below");
    c.get<Canvas>()->setEnabled(false);
    EXPECT_EQ(topName({500, 500}), "none");
}

TEST_F(UiEventsTest, APressThatEndsOnItsButtonClicksOnce) {
    Object& c = canvas("c");
    Button& b = button(c, "ok", 500, 500);
    EXPECT_TRUE(ui.pointerDown(world, 3, {500, 500}));
    EXPECT_TRUE(b.pressed());
    EXPECT_FALSE(ui.pointerUp(world, 4, {500, 500}));  // another pointer
    EXPECT_TRUE(ui.pointerUp(world, 3, {520, 480}));
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(clicks, "ok;");
    EXPECT_FALSE(ui.pointerUp(world, 3, {500, 500}));  // already released
    EXPECT_EQ(clicks, "ok;");
}

TEST_F(UiEventsTest, APressDraggedOffItsButtonReleasesWithoutClicking) {
    Object& c = canvas("c");
    Button& b = button(c, "ok", 500, 500);
    button(c, "other", 900, 500);
    EXPECT_TRUE(ui.pointerDown(world, 0, {500, 500}));
    EXPECT_TRUE(ui.pointerUp(world, 0, {900, 500}));
    EXPECT_FALSE(b.pressed());
    EXPECT_EQ(clicks, "");
}

TEST_F(UiEventsTest, APressOnNothingIsLeftToTheGame) {
    Object& c = canvas("c");
    button(c, "ok", 500, 500);
    EXPECT_FALSE(ui.pointerDown(world, 0, {100, 1800}));
    EXPECT_FALSE(ui.pointerUp(world, 0, {500, 500}));
    EXPECT_EQ(clicks, "");
}

TEST_F(UiEventsTest, AButtonHiddenWhilePressedDoesNotClick) {
    Object& c = canvas("c");
    Button& b = button(c, "ok", 500, 500);
    ui.pointerDown(world, 0, {500, 500});
    b.object().setActive(false);
    EXPECT_TRUE(ui.pointerUp(world, 0, {500, 500}));
    EXPECT_EQ(clicks, "");
}

TEST_F(UiEventsTest, InputFieldsAreSelectedOnPressAndLetGoOnAPressElsewhere) {
    Object& c = canvas("c");
    InputField& name = element(c, "name", 500, 500).add<InputField>();
    InputField& other = element(c, "other", 500, 800).add<InputField>();
    button(c, "ok", 500, 1100);
    EXPECT_EQ(UiEvents::inputFieldAt(world, {500, 500}), &name);
    EXPECT_TRUE(ui.pointerDown(world, 0, {500, 500}));
    EXPECT_TRUE(ui.pointerUp(world, 0, {500, 500}));
    EXPECT_TRUE(name.selected());
    ui.pointerDown(world, 0, {500, 800});
    ui.pointerUp(world, 0, {500, 800});
    EXPECT_FALSE(name.selected());
    EXPECT_TRUE(other.selected());
    ui.pointerDown(world, 0, {500, 1100});
    ui.pointerUp(world, 0, {500, 1100});
    EXPECT_FALSE(other.selected());
    EXPECT_EQ(clicks, "ok;");
}

// The panel sits on the lowest canvas and was made first, yet while it is open it is on top of
// everything and alone hears presses; a press on its backdrop does nothing at all.
TEST_F(UiEventsTest, AnOpenModalPanelAloneTakesPresses) {
    Object& low = canvas("low", 0);
    Object& dialog = panel(low, "dialog", 540, 900);
    Object& high = canvas("high", 5);
    button(high, "over", 540, 900);
    button(high, "beside", 200, 300);
    button(low, "later", 800, 1500);

    bool leftToGame = false;
    EXPECT_EQ(tap({540, 900}), "over;");
    EXPECT_EQ(tap({100, 100}, &leftToGame), "");
    EXPECT_TRUE(leftToGame);

    dialog.setActive(true);
    EXPECT_EQ(tap({540, 900}), "dialogButton;");
    for (Vec2 beneath : {Vec2{200, 300}, Vec2{800, 1500}, Vec2{100, 100}}) {
        EXPECT_EQ(tap(beneath, &leftToGame), "") << beneath.x << ", " << beneath.y;
        EXPECT_FALSE(leftToGame) << "a press on the backdrop never reaches the game";
    }
    EXPECT_EQ(topName({200, 300}), "none");
    EXPECT_EQ(topName({540, 900}), "dialogButton");

    dialog.setActive(false);
    EXPECT_EQ(tap({540, 900}), "over;");
    EXPECT_EQ(tap({200, 300}), "beside;");
}

// A panel opened from another one is above it; closing it gives the presses back to the first.
TEST_F(UiEventsTest, ThePanelOpenedLastIsOnTop) {
    Object& c = canvas("c");
    Object& second = panel(c, "second", 540, 500);
    Object& first = panel(c, "first", 540, 500);
    button(first, "firstOnly", 540, 1500);
    first.setActive(true);
    second.setActive(true);
    EXPECT_EQ(tap({540, 500}), "secondButton;");
    EXPECT_EQ(tap({540, 1500}), "");
    second.setActive(false);
    EXPECT_EQ(tap({540, 500}), "firstButton;");
    EXPECT_EQ(tap({540, 1500}), "firstOnly;");
}

// The draw order the front end follows: canvases by sort order, then the open panels by when
// they opened, each panel out of the canvas that holds it.
TEST_F(UiEventsTest, LayersStackTheOpenPanelsAboveEveryCanvas) {
    Object& low = canvas("low", 0);
    Object& high = canvas("high", 5);
    Object& a = panel(low, "a", 540, 500);
    Object& b = panel(high, "b", 540, 500);
    auto names = [&] {
        std::string out;
        for (const UiLayer& layer : uiLayers(world))
            out += layer.root->name() + (layer.modal ? "*" : "") + " ";
        return out;
    };
    EXPECT_EQ(names(), "low high ");
    b.setActive(true);
    a.setActive(true);
    EXPECT_EQ(names(), "low high b* a* ");
    EXPECT_TRUE(isOwnLayer(a));
    a.setActive(false);
    EXPECT_FALSE(isOwnLayer(a));
    low.setActive(false);
    EXPECT_EQ(names(), "high b* ");
}

}  // namespace
}  // namespace engine
