// How the game scene's camera frames the playfield on the portrait screen: the triangle as wide
// as the screen allows, the hops clear of the labels, and the screen's directions matching the
// hops the quarters trigger.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FrontendTestSupport.h"
#include "engine/UiRect.h"
#include "game/actors/enemyController.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/Playfield.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"

namespace {

using engine::Vec2;
using engine::Vec3;
namespace playfield = vantor::playfield;

// The highest point an enemy reaches: a hop leaves the ground at 500 * 0.02 / kEnemyMass
// (6.25 units a second) straight up and the scene's gravity turns it, so it rises at most
// v * v / (2 g) (0.70; 0.64 in 0.02 s steps) above the rest height, and the tallest body
// reaches 0.8 above its origin.
constexpr float kHopLiftSpeed = 500 * 0.02f / vantor::kEnemyMass;
constexpr float kHopRise = kHopLiftSpeed * kHopLiftSpeed / (2 * vantor::kHopGravity);
constexpr float kHopTop = vantor::enemyController::kRestHeight + kHopRise + 0.8f;
constexpr float kBlockBottom = playfield::blockCentreY - playfield::blockSide / 2;

struct FramedGame {
    sdlfront::TestApp app;

    FramedGame() {
        vantor::firstRunSetup(app.world().prefs());
        vantor::registerScenes(app.world());
        app.world().loadSceneNow(vantor::sceneIndex::game);
        app.frames(2);
    }

    Vec2 at(Vec3 point) {
        Vec2 p;
        EXPECT_TRUE(app.project(point, p));
        return p;
    }
    engine::Rect rectOf(const std::string& name) {
        engine::Object* o = app.world().findByName(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o || !o->get<engine::UiRect>()) return {};
        return o->get<engine::UiRect>()->pixelRect(app.width(), app.height());
    }
};

TEST(GameFraming, TheTriangleSpansTheScreenWidthWithAMargin) {
    FramedGame game;
    ASSERT_TRUE(game.app.ok()) << game.app.error();
    float width = static_cast<float>(game.app.width());
    // The front row's outer bottom corners are the widest points on screen.
    Vec2 left = game.at({playfield::minX, kBlockBottom, playfield::minZ});
    Vec2 right = game.at({playfield::maxX, kBlockBottom, playfield::minZ});
    EXPECT_GT(left.x, 0.03f * width);
    EXPECT_LT(right.x, 0.97f * width);
    EXPECT_GT(right.x - left.x, 0.88f * width);
    EXPECT_NEAR((left.x + right.x) / 2, width / 2, 1.0f);
}

TEST(GameFraming, HopsStayBelowTheTopLabelsAndBlocksAboveTheLowerOnes) {
    FramedGame game;
    ASSERT_TRUE(game.app.ok()) << game.app.error();
    // Pixel rows count up from the bottom of the screen.
    float labelsBottom = static_cast<float>(game.app.height());
    for (const char* name : {"Score Label", "High Score Label", "Gold Label", "Level Label",
                             "Heart 1", "Pause Button"}) {
        labelsBottom = std::min(labelsBottom, game.rectOf(name).y);
    }
    // The power-up labels and the end buttons share the band under the front row.
    float lowerUiTop = 0;
    for (const char* name : {"Double Points Label", "Rapid Fire Label", "Freeze Label",
                             "Invincible Label", "Restart Button", "Menu Button"}) {
        engine::Rect r = game.rectOf(name);
        lowerUiTop = std::max(lowerUiTop, r.y + r.height);
    }
    for (float x : {-0.5f, 0.5f}) {
        Vec2 apex = game.at({x, kHopTop, playfield::maxZ});
        EXPECT_LT(apex.y, labelsBottom) << "a hop on the back row reaches the labels";
    }
    for (float x : {playfield::minX, 0.0f, playfield::maxX}) {
        Vec2 front = game.at({x, kBlockBottom, playfield::minZ});
        EXPECT_GT(front.y, lowerUiTop) << "the front row runs into the labels under it";
    }
}

// Each quarter hops the character one way; on screen that way must point into the quarter.
TEST(GameFraming, ScreenDirectionsMatchTheQuartersHops) {
    FramedGame game;
    ASSERT_TRUE(game.app.ok()) << game.app.error();
    struct Hop {
        float dx, dz;
        bool right, up;
    };
    const Hop hops[] = {
        {1, 1, true, true}, {-1, 1, false, true}, {1, -1, true, false}, {-1, -1, false, false}};
    for (int block : {1, 5, 11, 15}) {
        Vec3 from = playfield::blockCentre(block) + Vec3{0, playfield::blockSide / 2, 0};
        Vec2 start = game.at(from);
        for (const Hop& hop : hops) {
            Vec2 end = game.at(from + Vec3{hop.dx, 0, hop.dz});
            EXPECT_EQ(end.x > start.x, hop.right) << "block " << block;
            EXPECT_EQ(end.y > start.y, hop.up) << "block " << block;
        }
    }
}

}  // namespace
