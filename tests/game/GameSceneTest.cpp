/*
 * Loads the game scene as the app registers it and checks it from two sides: the wiring, layout,
 * tags and templates as built, and short stretches of play. SetUp gives each test a fresh world
 * with the scene loaded but no frame run, so a test that needs the game started runs a frame
 * itself. Later steps rely on what that first frame does, such as counting the start block. The
 * helpers look the controller and the character up in the world, and the runner moves time on
 * frame by frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/RigidBody.h"
#include "engine/World.h"
#include "game/actors/BlockController.h"
#include "game/actors/bulletFly.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/Playfield.h"
#include "game/gameplay/GameController.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"
#include "headless/HeadlessRunner.h"
#include "tests/support/ColourDifference.h"

namespace vantor {
namespace {

// The game scene loaded into a world with first-run saved data, not yet started.
class GameScene : public ::testing::Test {
protected:
    // The saved data must be in place and the scenes registered before the load. The tutorial step
    // is written after firstRunSetup so that the first-run values cannot replace it.
    void SetUp() override {
        firstRunSetup(world.prefs());
        // No in-game tutorial prompts: these tests play straight away.
        world.prefs().setInt("TutorialStep", 1);
        registerScenes(world);
        // A title with a single object is enough here, as the menu test looks only at the index of
        // the active scene.
        world.registerScene(sceneIndex::title, "Title",
                            [](engine::World& w) { w.create("title"); });
        ASSERT_TRUE(world.loadSceneNow(sceneIndex::game));
    }

    // Looked up anew on each call, so after a restart it gives the reloaded scene's controller and
    // not the old one. It dereferences the result at once, so a controller must exist; the restart
    // test asserts that first.
    GameController& gc() { return *world.findComponent<GameController>(); }
    engine::Object& player() { return *world.findWithTag("Player"); }
    // Enemy and controller go into the two roster lists together, so that the same index means the
    // same enemy in both. Whoever clears one list must clear the other, as the settling test does.
    engine::Object& spawnEnemy(const engine::TemplateRef& tmpl, int block) {
        engine::Vec3 c = playfield::blockCentre(block);
        engine::Object& enemy = world.spawn(*tmpl, {c.x, 0.8f, c.z}, tmpl->rotation);
        gc().roster.enemies.emplace_back(&enemy);
        gc().roster.enemyControllers.emplace_back(enemy.get<enemyController>());
        return enemy;
    }

    engine::World world;
    headless::HeadlessRunner runner{world};
};

// Block numbers count from 1, while the arrays of blocks and touched flags count from 0, so block
// n sits at index n - 1.
struct BlockAt {
    int number;
    float x, z;
};

// The row at depth z holds 4 - z blocks, two units apart, from x = z - 3 to x = 3 - z. At z = 1
// that gives three blocks, at -2, 0 and 2. Neighbours therefore lie one unit away in both x and z,
// which is the length of a hop.
TEST_F(GameScene, FifteenBlocksStandAtTheLayoutPositionsInBlockOrder) {
    const BlockAt expected[] = {{1, 0, 3},    {2, -1, 2},   {3, 1, 2},   {4, -2, 1},  {5, 0, 1},
                                {6, 2, 1},    {7, -3, 0},   {8, -1, 0},  {9, 1, 0},   {10, 3, 0},
                                {11, -4, -1}, {12, -2, -1}, {13, 0, -1}, {14, 2, -1}, {15, 4, -1}};
    ASSERT_EQ(world.findComponents<BlockController>().size(), 15u);
    for (const BlockAt& b : expected) {
        SCOPED_TRACE("block " + std::to_string(b.number));
        const engine::Ref<engine::Object>& block = gc().scene.blocks[b.number - 1];
        ASSERT_TRUE(block);
        engine::Vec3 p = block->transform().position();
        EXPECT_FLOAT_EQ(p.x, b.x);
        EXPECT_FLOAT_EQ(p.z, b.z);
        // The top face is where the character stands.
        EXPECT_FLOAT_EQ(p.y + 0.5f, 0.5f);
        auto* controller = block->get<BlockController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->blockNum, b.number);
        EXPECT_EQ(controller->gameController.get(), &gc().object());
        EXPECT_NE(controller->levelColor, controller->nextLevelColor);
        EXPECT_NE(block->get<engine::BoxCollider>(), nullptr);
        EXPECT_NE(block->get<engine::MeshRenderer>(), nullptr);
    }
}

TEST_F(GameScene, CharacterStartsOnBlockOneFacingDownLeftWithItsParts) {
    engine::Object& p = player();
    // No frame has run yet, so the position can be compared exactly.
    EXPECT_EQ(p.transform().position(), (engine::Vec3{0, 0.5f, 3}));
    // A yaw of -135 degrees points towards -x and -z alike, so from block 1 at (0, 3) the
    // character looks at block 2 at (-1, 2).
    EXPECT_NEAR(p.transform().rotation().yawDegrees(), -135, 1e-3);
    auto* body = p.get<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useGravity);
    EXPECT_NE(p.get<engine::BoxCollider>(), nullptr);
    ASSERT_NE(p.get<engine::Animator>(), nullptr);
    EXPECT_EQ(p.get<engine::Animator>()->rig, "character");
    auto* controller = p.get<playerController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->gc.get(), &gc());
    ASSERT_TRUE(controller->bullet);
    EXPECT_EQ(gc().scene.player.get(), &p);
}

TEST_F(GameScene, ObjectsCarryTheTagsOthersFindThemBy) {
    for (const char* tag : {"GameController", "Player", "audio", "platform"}) {
        SCOPED_TRACE(tag);
        EXPECT_NE(world.findWithTag(tag), nullptr);
    }
    EXPECT_NE(world.findWithTag("GameController")->get<GameController>(), nullptr);
    EXPECT_NE(world.findWithTag("audio")->get<engine::AudioSource>(), nullptr);
    // Both sources sit on the controller's own object. Once the game starts, the first plays the
    // effects and the second the music, so their number and order matter.
    EXPECT_EQ(gc().object().getAll<engine::AudioSource>().size(), 2u);
}

// One piece the scene hands the controller, by its member name, and whether the scene set it.
struct Piece {
    std::string name;
    bool set;
};

// The cast also reaches types whose conversion to bool is explicit, so one helper serves
// references, templates and the other members that can be empty. Palette colours are compared with
// a default instead.
template <class T>
Piece piece(std::string name, const T& ref) {
    return {std::move(name), static_cast<bool>(ref)};
}

// Every member of GameSceneWiring and GameLabels that the scene builder fills (a member added
// to either joins this list). Left out are what the controller fills itself (the cached
// components, its own audio sources, the last score written) and the start pose, which the
// controller sets anew at the start.
std::vector<Piece> scenePieces(const GameController& c) {
    const GameSceneWiring& s = c.scene;
    const GameLabels& l = c.labels;
    std::vector<Piece> pieces{
        piece("player", s.player),
        piece("userPortal", s.userPortal),
        piece("enemy1", s.enemy1),
        piece("enemy2", s.enemy2),
        piece("enemy3", s.enemy3),
        piece("enemy4", s.enemy4),
        piece("enemy5", s.enemy5),
        piece("multiplierObj", s.multiplierObj),
        piece("rapidFire", s.rapidFire),
        piece("nukeObj", s.nukeObj),
        piece("freezeObj", s.freezeObj),
        piece("goldCoinsObj", s.goldCoinsObj),
        piece("invObj", s.invObj),
        piece("weaponBox", s.weaponBox),
        piece("playerDeathSound", s.playerDeathSound),
        piece("collectSound", s.collectSound),
        piece("BGM", s.BGM),
        piece("levelUpSound", s.levelUpSound),
        piece("buffColor", s.buffColor),
        piece("poisonedColor", s.poisonedColor),
        piece("slowedColor", s.slowedColor),
        piece("frozenColor", s.frozenColor),
        piece("playerMat", s.playerMat),
        piece("restartButton", s.restartButton),
        piece("menuButton", s.menuButton),
        piece("scoreText", l.scoreText),
        piece("goldText", l.goldText),
        piece("levelText", l.levelText),
        piece("highScoreText", l.highScoreText),
        piece("multiplierText", l.multiplierText),
        piece("rapidFireText", l.rapidFireText),
        piece("freezeText", l.freezeText),
        piece("invText", l.invText),
        piece("ready", l.ready),
        piece("go", l.go),
    };
    // Arrays go in entry by entry with the index in the name, so a failure tells which one is
    // missing: "blocks[14]" is block 15.
    for (std::size_t i = 0; i < s.blocks.size(); ++i)
        pieces.push_back(piece("blocks[" + std::to_string(i) + "]", s.blocks[i]));
    for (std::size_t i = 0; i < l.lifeImages.size(); ++i)
        pieces.push_back(piece("lifeImages[" + std::to_string(i) + "]", l.lifeImages[i]));
    // A palette entry the scene did not set keeps the wiring's default colour.
    const GameSceneWiring unset;
    // An entry deliberately set to the default colour would count as unset too, so the scene's
    // palette must stay clear of that colour.
    for (std::size_t i = 0; i < s.blockColors.size(); ++i)
        pieces.push_back(
            {"blockColors[" + std::to_string(i) + "]", s.blockColors[i] != unset.blockColors[i]});
    return pieces;
}

TEST_F(GameScene, ControllerHasEveryPieceTheSceneOwes) {
    // A piece the scene cannot give yet goes on this list; when the scene starts to set it,
    // this test fails: take it off the list.
    const std::set<std::string> notGivenYet{};
    // Every piece must be either set or on the exception list. While that list is empty, a single
    // unset piece fails the test.
    GameController& c = gc();
    std::set<std::string> listed;
    for (const Piece& p : scenePieces(c)) {
        listed.insert(p.name);
        if (notGivenYet.contains(p.name))
            EXPECT_FALSE(p.set) << "the scene sets " << p.name
                                << " now: take it off the list of pieces not given yet";
        else
            EXPECT_TRUE(p.set) << "the scene leaves " << p.name << " unset";
    }
    // A misspelt or outdated name on the exception list would match no piece and go unnoticed in
    // the loop above, so each name must be one that was really seen.
    for (const std::string& name : notGivenYet)
        EXPECT_TRUE(listed.contains(name)) << name << " is no piece of the scene";
    // Each centre message alone in its own panel.
    for (const auto& label : {c.labels.ready, c.labels.go}) {
        // A message is shown and hidden through its parent panel. Anything else in the panel would
        // appear along with it, and with one panel for both, "ready" and "go" could not be shown
        // apart.
        ASSERT_TRUE(label);
        engine::Object* panel = label->object().transform().parent();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->transform().children().size(), 1u);
    }
    EXPECT_NE(c.labels.ready->object().transform().parent(),
              c.labels.go->object().transform().parent());
}

// The palette the scene gives the controller: ten colours, none near black, no two alike (the
// contrast of neighbours is checked in PaletteContrastTest).
TEST_F(GameScene, PaletteHoldsTenClearlyDistinctColours) {
    const auto& palette = gc().scene.blockColors;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const engine::Color& a = palette[i];
        // The brightest channel decides: a pure red of 0.3 passes, while a grey of 0.29 in all
        // three channels fails.
        EXPECT_GE(std::max({a.r, a.g, a.b}), 0.3f) << "entry " << i << " is near black";
        // Starting at i + 1 compares each pair once and no colour with itself: 45 pairs for ten
        // entries.
        for (std::size_t j = i + 1; j < palette.size(); ++j)
            EXPECT_GE(testsupport::colourDifference(a, palette[j]), 15)
                << "entries " << i << " and " << j << " look alike";
    }
}

// Where a world point appears on a portrait screen: -1..1 across, -1..1 up.
engine::Vec2 project(const engine::Object& camera, engine::Vec3 point) {
    // The offset from the camera is split along the camera's own axes, then divided by the depth
    // and by the half size of the view at depth 1. With a field of view of 60 degrees, for
    // example, the half height is 0.577 and the half width 0.325, so a point 2 to the right at
    // depth 10 lands at 2 / 10 / 0.325 = 0.62. The point must lie in front of the camera: at depth
    // 0 the division breaks down, and behind it the signs flip.
    const auto& t = camera.transform();
    const auto* cam = camera.get<engine::Camera>();
    engine::Vec3 d = point - t.position();
    float depth = engine::Vec3::dot(d, t.forward());
    float halfHeight = std::tan(cam->fieldOfView * engine::kDegToRad / 2);
    float halfWidth = halfHeight * 1080.0f / 1920.0f;
    return {engine::Vec3::dot(d, t.right()) / depth / halfWidth,
            engine::Vec3::dot(d, t.up()) / depth / halfHeight};
}

TEST_F(GameScene, CameraShowsTheWholeTriangleWithQuartersPointingTheHopWays) {
    auto* lens = world.findComponent<engine::Camera>();
    ASSERT_NE(lens, nullptr);
    engine::Object* camera = &lens->object();
    // The outermost block centres are at x = -4 and 4 and z = -1 and 3, and half a block more
    // gives these corners. They box in the whole triangle at the height of the top faces, so if
    // all four are on screen, every block top is.
    for (float x : {-4.5f, 4.5f})
        for (float z : {-1.5f, 3.5f}) {
            engine::Vec2 s = project(*camera, {x, 0.5f, z});
            EXPECT_LT(std::fabs(s.x), 1.0f) << x << ", " << z;
            EXPECT_LT(std::fabs(s.y), 1.0f) << x << ", " << z;
        }
    // From the middle of the field, each hop's way lies in the quarter that makes it.
    engine::Vec3 middle{0, 0.5f, 1};
    // The middle is the top of block 5. The ways below lead from it to blocks 3, 8, 2 and 9, and
    // each is judged by its screen position relative to this point, not to the centre of the
    // screen.
    engine::Vec2 m = project(*camera, middle);
    struct Way {
        int dx, dz;
        bool right, top;
    };
    for (Way w : {Way{1, 1, true, true}, Way{-1, -1, false, false}, Way{-1, 1, false, true},
                  Way{1, -1, true, false}}) {
        engine::Vec2 s = project(*camera, middle + engine::Vec3{float(w.dx), 0, float(w.dz)});
        EXPECT_EQ(s.x > m.x, w.right);
        EXPECT_EQ(s.y > m.y, w.top);
    }
    // The middle block must also sit close to the screen's centre, or the quarters around it would
    // differ too much from the quarters of the screen.
    EXPECT_LT(std::fabs(m.x), 0.05f);
    EXPECT_LT(std::fabs(m.y), 0.2f);
}

TEST_F(GameScene, OnePushCarriesTheCharacterToTheNextBlockAndColoursIt) {
    // The start block counts as soon as the character stands on it.
    runner.frame();
    EXPECT_TRUE(gc().progress.touched[0]);
    EXPECT_EQ(gc().progress.numTouched, 1);
    // Facing down-left already, a held "down" hops straight to block 2.
    runner.holdKey("down", 0.05);
    // Leaves the hop time to land. The checks then expect exactly one hop: block 2 and not block
    // 4, which lies further along the same diagonal.
    runner.runFor(0.5);
    engine::Vec3 p = player().transform().position();
    EXPECT_NEAR(p.x, -1, 0.06);
    EXPECT_NEAR(p.z, 2, 0.06);
    EXPECT_EQ(gc().progress.playerBlock, 2);
    EXPECT_TRUE(gc().progress.touched[1]);
    EXPECT_EQ(gc().progress.numTouched, 2);
}

TEST_F(GameScene, BulletsKillAPlainHopperDownTheLineOfFire) {
    runner.frame();
    // Taken after the first frame, which already scores the start block, so the difference below
    // holds the kill alone.
    int before = gc().progress.score;
    // Block 4 lies on the down-left diagonal from block 1, the way the character faces.
    engine::Ref<engine::Object> enemy = &spawnEnemy(gc().scene.enemy1, 4);
    runner.runFor(0.6);
    EXPECT_FALSE(enemy);
    EXPECT_EQ(gc().progress.score - before, 100);
}

TEST_F(GameScene, EveryEnemyKindSettlesOnBlockCentres) {
    const engine::TemplateRef kinds[] = {gc().scene.enemy1, gc().scene.enemy2, gc().scene.enemy3,
                                         gc().scene.enemy5};
    for (const auto& tmpl : kinds) {
        SCOPED_TRACE(tmpl->name);
        runner.frame();
        // Block 12 is off every diagonal of block 1, so no bullet meets it.
        engine::Ref<engine::Object> enemy = &spawnEnemy(tmpl, 12);
        auto* controller = enemy->get<enemyController>();
        int settled = 0;
        // Runs until the enemy has settled once or is gone, for at most 10 seconds. Block centres
        // have whole-number coordinates, so in every frame without a hop x and z must each be
        // within 0.15 of a whole number: resting at 1.1 passes, at 1.2 fails.
        runner.runUntil(
            [&] {
                // The enemy must be tested before its controller is touched, because the plain
                // controller pointer dangles once the enemy is destroyed. A destroyed enemy ends
                // the wait, a hopping one continues it.
                if (!enemy || controller->jumping) return !enemy;
                engine::Vec3 p = enemy->transform().position();
                if (std::fabs(p.x - std::round(p.x)) > 0.15f ||
                    std::fabs(p.z - std::round(p.z)) > 0.15f)
                    ADD_FAILURE() << "rests at " << p.x << ", " << p.z;
                // A zero vector is read as "not settled yet". No block centre lies at x = 0, z =
                // 0, so a real resting place is not mistaken for it.
                if (controller->settledAt() != engine::Vec3{}) ++settled;
                return settled > 0;
            },
            10);
        // An enemy that is already gone has nothing left to check. One still alive must have
        // settled within the time, and is removed before the next kind has its turn.
        if (enemy) {
            EXPECT_GT(settled, 0);
            enemy->destroy();
        }
        gc().roster.enemies.clear();
        gc().roster.enemyControllers.clear();
    }
}

TEST_F(GameScene, EnemyKindsGetTougherDownTheTemplates) {
    // Starting from zero means that even the first kind must drop some gold. Health may stay level
    // from one kind to the next, but gold must rise each time.
    int lastHealth = 0, lastDrop = 0, kind = 0;
    for (const auto& tmpl : {gc().scene.enemy1, gc().scene.enemy2, gc().scene.enemy3,
                             gc().scene.enemy4, gc().scene.enemy5}) {
        ++kind;
        // No frame runs between the spawn and the checks, so the values read are those the
        // template gives, before any play can change them.
        engine::Object& copy = world.spawn(*tmpl);
        EXPECT_EQ(copy.tag(), "Enemy");
        auto* e = copy.get<enemyController>();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->enemyNum, kind);
        EXPECT_GE(e->health, lastHealth);
        EXPECT_GT(e->goldDrop, lastDrop);
        EXPECT_GE(e->inputTime, 0.45f);
        EXPECT_TRUE(e->effect);
        lastHealth = e->health;
        lastDrop = e->goldDrop;
        world.destroyNow(copy);
    }
    engine::Object& bullet = world.spawn(*player().get<playerController>()->bullet);
    EXPECT_EQ(bullet.tag(), "bullet");
    ASSERT_NE(bullet.get<bulletFly>(), nullptr);
    EXPECT_GT(bullet.get<bulletFly>()->speed, 5.0f);
    EXPECT_GE(bullet.get<bulletFly>()->damage, 1);
    world.destroyNow(bullet);
}

TEST_F(GameScene, RestartReloadsTheGameAndMenuOpensTheTitle) {
    runner.frame();
    // The id is copied because the reload replaces the controller's object; a different id
    // afterwards proves that the scene was really built again.
    std::uint64_t first = gc().object().id();
    // The button is hidden during play, yet click() still acts on it, so the test need not bring
    // about a game over first. The reload is looked for only after the next frame.
    gc().scene.restartButton->click();
    runner.frame();
    ASSERT_NE(world.findComponent<GameController>(), nullptr);
    EXPECT_NE(gc().object().id(), first);
    EXPECT_EQ(world.activeSceneIndex(), sceneIndex::game);
    // Reads the button from the new controller, as the old scene's buttons went with the reload.
    gc().scene.menuButton->click();
    runner.frame();
    EXPECT_EQ(world.activeSceneIndex(), sceneIndex::title);
}

}  // namespace
}  // namespace vantor
