// How the game scene's camera frames the playfield at phone and desktop window sizes: the
// triangle a fixed share of a portrait screen's width and inside a wide one, the hops clear of
// the labels, and the screen's directions matching the hops the quarters trigger.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "FrontendTestSupport.h"
#include "engine/UiRect.h"
#include "game/actors/BlockController.h"
#include "game/actors/enemyController.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/Playfield.h"
#include "game/data/PrefKeys.h"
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

using frontend_test::sized;
using frontend_test::WindowSize;

struct FramedGame {
    sdlfront::TestApp app;

    explicit FramedGame(WindowSize size = {540, 960}) : app(sized(size)) {
        vantor::firstRunSetup(app.world().prefs());
        // No in-game tutorial prompts: these tests look at the playfield itself.
        app.world().prefs().setInt(vantor::keys::TutorialStep, 1);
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

const WindowSize kSizes[] = {{540, 960}, {1280, 720}, {360, 640}};

std::string sizeName(const ::testing::TestParamInfo<WindowSize>& info) {
    return frontend_test::sizeName(info.param);
}

class GameFramingAt : public ::testing::TestWithParam<WindowSize> {};

// The blocks as drawn: every block in one marker colour, then the columns and rows of the frame
// that show it.
TEST_P(GameFramingAt, TheDrawnPlayfieldIsTheCentrepieceAndFits) {
    FramedGame game(GetParam());
    ASSERT_TRUE(game.app.ok()) << game.app.error();
    const engine::Color marker = engine::Color::hex(0xff3df0);
    for (auto* block : game.app.world().findComponents<vantor::BlockController>())
        block->SetBlockColor(marker);
    game.app.frames(1);
    sdlfront::FrameImage frame = game.app.capture();
    int left = frame.width, right = -1, bottom = frame.height, top = -1;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            engine::Color c = frame.at(x, y);
            if (c.r < 0.25f || c.b < 0.25f || c.g > 0.5f * std::min(c.r, c.b)) continue;
            if (!frontend_test::sameHue(c, marker, 0.2f)) continue;
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
    ASSERT_GE(right, left) << "no block drawn";
    float width = static_cast<float>(frame.width), height = static_cast<float>(frame.height);
    float share = static_cast<float>(right - left + 1) / width;
    RecordProperty("playfield_width_share", std::to_string(share));
    std::cout << "[ playfield ] " << frame.width << "x" << frame.height << ": blocks span " << left
              << ".." << right << " (" << share * 100 << "% of the width), rows " << bottom << ".."
              << top << "\n";
    EXPECT_NEAR((left + right) / 2.0f, width / 2, 2.0f) << "centred";
    EXPECT_GT(left, 0);
    EXPECT_LT(right, frame.width - 1);
    EXPECT_GT(bottom, 0);
    EXPECT_LT(top, frame.height - 1);
    if (frame.width < frame.height) {
        EXPECT_GE(share, 0.60f);
        EXPECT_LE(share, 0.75f);
        // Above the screen's middle, out of the thumbs' way on the lower quarters.
        EXPECT_GT((bottom + top) / 2.0f, 0.52f * height);
        EXPECT_GT(bottom, 0.4f * height);
    } else {
        // A wide screen shows it whole and large: its height is what limits it.
        EXPECT_GT(static_cast<float>(top - bottom), 0.3f * height);
        EXPECT_GE(share, 0.35f);
    }
}

TEST_P(GameFramingAt, HopsStayBelowTheTopLabelsAndBlocksAboveTheLowerOnes) {
    FramedGame game(GetParam());
    ASSERT_TRUE(game.app.ok()) << game.app.error();
    // Pixel rows count up from the bottom of the screen. A label matters where it lies over
    // the playfield's columns: corner labels on a wide screen sit beside it.
    auto over = [](const engine::Rect& r, float x) { return x >= r.x && x <= r.x + r.width; };
    std::vector<engine::Rect> topLabels, lowerUi;
    // The running effects sit with the score, under the hearts.
    for (const char* name : {"Score Label", "High Score Label", "Gold Label", "Level Label",
                             "Heart 1", "Heart 3", "Pause Button", "Double Points Label",
                             "Rapid Fire Label", "Freeze Label", "Invincible Label"})
        topLabels.push_back(game.rectOf(name));
    // The end buttons sit in the band under the front row.
    for (const char* name : {"Restart Button", "Menu Button"})
        lowerUi.push_back(game.rectOf(name));
    for (int block = 1; block <= playfield::blockCount; ++block) {
        Vec3 c = playfield::blockCentre(block);
        for (float dx : {-0.5f, 0.5f}) {
            Vec2 apex = game.at({c.x + dx, kHopTop, c.z + 0.5f});
            for (const engine::Rect& r : topLabels)
                if (over(r, apex.x)) {
                    EXPECT_LT(apex.y, r.y) << "a hop on block " << block << " reaches a label";
                }
        }
    }
    for (float x :
         {playfield::minX, playfield::minX / 2, 0.0f, playfield::maxX / 2, playfield::maxX}) {
        Vec2 front = game.at({x, kBlockBottom, playfield::minZ});
        for (const engine::Rect& r : lowerUi)
            if (over(r, front.x)) {
                EXPECT_GT(front.y, r.y + r.height) << "the front row runs into the labels";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, GameFramingAt, ::testing::ValuesIn(kSizes), sizeName);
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
