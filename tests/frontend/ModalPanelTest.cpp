// Every panel of the scenes through the SDL front end, at a tall phone, a small phone and a
// landscape window: opened as a player opens it, nothing else draws over its card (the card
// looks the same with everything outside the panel hidden), and no tap on what lies beneath
// reaches a button or the game. Screenshots in <build>/screenshots/panel-*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FrontendTestSupport.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/UiEvents.h"
#include "engine/Image.h"
#include "engine/UiRect.h"
#include "game/assets/Sprites.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/PrefKeys.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "tests/support/ScriptedBackend.h"

namespace {

using engine::Object;
using engine::Vec2;
using namespace frontend_test;
namespace keys = vantor::keys;
namespace sceneIndex = vantor::sceneIndex;

struct PanelCase {
    const char* panel;
    int scene;
    // Pressed in turn, as a player would, to open it.
    std::vector<const char*> openers;
    // A press on its backdrop closes it (a button of its own); on the others it does nothing.
    bool backdropCloses = false;
    // Ends the game instead of pressing anything (the board of the game end).
    bool endGame = false;
};

const PanelCase kPanels[] = {
    {"How To Play", sceneIndex::title, {"How To Play Button"}},
    {"Reset Data Panel", sceneIndex::title, {"Reset Data Button"}},
    {"Settings Panel", sceneIndex::title, {"Settings Button"}},
    {"Leaderboard Panel", sceneIndex::title, {"Leaderboard Button"}},
    {"Change Username Popup",
     sceneIndex::title,
     {"Settings Button", "Change Username Button"},
     true},
    {"Daily Rewards Panel", sceneIndex::title, {"Daily Rewards Button"}},
    {"Purchase Panel", sceneIndex::store, {"Gold Row Mark 4"}, true},
    {"Insufficient Funds",
     sceneIndex::store,
     {"Gold Row Mark 4", "Confirm Purchase Button"},
     true},
    {"Video Unavailable", sceneIndex::store, {"Video Button"}, true},
    {"Daily Rewards Panel", sceneIndex::store, {"Daily Rewards Button"}},
    {"Pause Menu", sceneIndex::game, {"Pause Button"}},
    {"Leaderboard Panel", sceneIndex::game, {}, false, true},
};

bool within(const Object& object, const Object& root) {
    for (const Object* o = &object; o; o = o->transform().parent())
        if (o == &root) return true;
    return false;
}

class ModalPanels : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.ok()) << app.error();
        vantor::firstRunSetup(prefs());
        prefs().setInt(keys::TutorialStep, 1);
        prefs().setInt(keys::tutComplete, 1);
        prefs().setString(keys::username, "NovaFox27");
        prefs().setInt(keys::usernameSet, 1);
        prefs().setString(keys::accountModifierCode, "0042");
        prefs().setInt(keys::gold, 0);
        vantor::registerScenes(world());
        vantor::ShellSettings settings;
        settings.backendClient = &service;
        vantor::registerShellScenes(world(), settings);
        service.addPlayer("SkyHopper", 905000);
    }
    engine::World& world() { return app.world(); }
    engine::PreferenceStore& prefs() { return world().prefs(); }
    static sdlfront::TestAppOptions options() {
        sdlfront::TestAppOptions o = sized(GetParam());
        o.fontPath = vantor::assets::fontPath();
        return o;
    }
    engine::Rect rectOf(const Object& o) {
        return o.get<engine::UiRect>()->pixelRect(app.width(), app.height());
    }
    static Vec2 centre(engine::Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    bool onScreen(Vec2 p) {
        return p.x >= 1 && p.y >= 1 && p.x < float(app.width() - 1) &&
               p.y < float(app.height() - 1);
    }

    Object* panelNamed(const std::string& name) { return world().findByName(name); }

    void open(const PanelCase& c) {
        ASSERT_TRUE(world().loadSceneNow(c.scene));
        app.frames(60);
        if (c.endGame) {
            auto* gc = world().findComponent<vantor::GameController>();
            ASSERT_NE(gc, nullptr);
            gc->progress.score = 4321;
            gc->gameOver();
            // The end's messages first, then the board.
            for (int i = 0; i < 20 * 60 && !shown(c.panel); ++i) app.frames(1);
        }
        for (const char* opener : c.openers) {
            ASSERT_TRUE(app.tapUi(opener)) << opener;
            app.frames(5);
        }
        ASSERT_TRUE(shown(c.panel)) << c.panel;
    }
    bool shown(const std::string& name) {
        Object* o = panelNamed(name);
        return o && o->activeInHierarchy();
    }

    // Everything outside the panel goes out of view; returns what to bring back.
    std::vector<Object*> hideAllBut(Object& panel) {
        std::vector<Object*> hidden;
        auto hide = [&](Object* o) {
            if (!o->activeSelf()) return;
            o->setActive(false);
            hidden.push_back(o);
        };
        Object* top = &panel;
        for (Object* o = &panel; o->transform().parent(); o = o->transform().parent()) {
            for (Object* sibling : o->transform().parent()->transform().children())
                if (sibling != o) hide(sibling);
            top = o->transform().parent();
        }
        for (engine::Canvas* canvas : world().findComponents<engine::Canvas>())
            if (!canvas->object().transform().parent() && &canvas->object() != top)
                hide(&canvas->object());
        return hidden;
    }

    // Largest channel difference between two frames inside the card, clear of its rounded
    // corners (where the backdrop shows).
    float largestDifference(const sdlfront::FrameImage& a, const sdlfront::FrameImage& b,
                            const Object& card) {
        engine::Rect r = rectOf(card);
        int in = 3 + int(card.get<engine::Image>()->cornerRadius *
                         card.get<engine::UiRect>()->pixelScale(app.width(), app.height()));
        float worst = 0;
        for (int y = int(r.y) + in; y < int(r.y + r.height) - in; y += 2)
            for (int x = int(r.x) + in; x < int(r.x + r.width) - in; x += 2) {
                engine::Color p = a.at(x, y), q = b.at(x, y);
                worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g),
                                  std::abs(p.b - q.b)});
            }
        return worst;
    }

    sdlfront::TestApp app{options()};
    testsupport::ScriptedBackend service{app.world()};
};

TEST_P(ModalPanels, NothingDrawsOverAnOpenPanelAndNoTapReachesBeneathIt) {
    for (const PanelCase& c : kPanels) {
        SCOPED_TRACE(std::string(c.panel) + " in scene " + std::to_string(c.scene));
        open(c);
        Object& panel = *panelNamed(c.panel);
        Object* card = world().findByName(std::string(c.panel) + " Card");
        ASSERT_NE(card, nullptr);
        std::string shot = std::string("panel-") + c.panel + "-" + std::to_string(c.scene) + "-" +
                           sizeName(GetParam()) + ".png";
        std::replace(shot.begin(), shot.end(), ' ', '-');
        EXPECT_TRUE(app.screenshot(screenshotDir() / shot)) << shot;

        // Drawn on top: the card looks the same alone.
        sdlfront::FrameImage withAll = app.capture();
        std::vector<Object*> hidden = hideAllBut(panel);
        app.frames(1, 1e-4);
        EXPECT_LT(largestDifference(withAll, app.capture(), *card), 0.04f)
            << "something outside the panel draws over its card";
        for (Object* o : hidden) o->setActive(true);
        // Brought back after the panel, a panel beneath would now be the later opened.
        panel.setActive(false);
        panel.setActive(true);
        app.frames(1, 1e-4);

        // Beneath it, every button's middle belongs to the panel or to nothing.
        int beneathClicks = 0;
        std::vector<Vec2> beneath;
        for (engine::Button* button : world().findComponents<engine::Button>()) {
            if (!button->isActiveAndEnabled() || within(button->object(), panel)) continue;
            Vec2 at = centre(rectOf(button->object()));
            if (!onScreen(at)) continue;
            engine::Button* hit = engine::UiEvents::buttonAt(world(), at);
            EXPECT_TRUE(!hit || within(hit->object(), panel))
                << button->object().name() << " is reached through the panel";
            button->keep(button->addListener([&beneathClicks] { ++beneathClicks; }));
            if (!rectOf(*card).contains(at)) beneath.push_back(at);
        }
        // The four quarters the game steers by, where they are clear of the card.
        const float w = float(app.width()), h = float(app.height());
        for (Vec2 quarter : {Vec2{w * 0.1f, h * 0.1f}, Vec2{w * 0.9f, h * 0.1f},
                             Vec2{w * 0.1f, h * 0.9f}, Vec2{w * 0.9f, h * 0.9f}})
            if (!rectOf(*card).contains(quarter)) beneath.push_back(quarter);

        InputProbe& probe = addProbe(world());
        for (Vec2 at : beneath) {
            app.tap(at);
            app.frames(2);
            EXPECT_EQ(beneathClicks, 0) << "a tap at " << at.x << ", " << at.y;
            EXPECT_TRUE(probe.began.empty()) << "the game saw a tap at " << at.x << ", " << at.y;
            EXPECT_EQ(shown(c.panel), !c.backdropCloses) << "after a tap at " << at.x << ", "
                                                         << at.y;
            if (!shown(c.panel)) {
                panel.setActive(true);
                app.frames(2);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ModalPanels, ::testing::ValuesIn(kScreenSizes),
                         [](const auto& param) { return sizeName(param.param); });

}  // namespace
