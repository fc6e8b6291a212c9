// Screenshots of the items on the blocks, the nuke's blast and the robot, close up through the
// game camera's angle, and of the timed effects: their labels, the invincible character and
// frozen enemies, in the build folder's screenshots.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "FrontendTestSupport.h"
#include "engine/MeshRenderer.h"
#include "engine/Text.h"
#include "engine/UiRect.h"
#include "game/actors/enemyController.h"
#include "game/actors/playerController.h"
#include "game/data/FirstRunSetup.h"
#include "game/data/Playfield.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/SpawnRules.h"
#include "game/scenes/GameCamera.h"
#include "game/scenes/PickupTemplates.h"
#include "game/scenes/Scenes.h"
#include "game/shell/SceneIndex.h"

namespace {

using engine::Vec3;
using namespace frontend_test;
using vantor::spawnRules::ItemKind;

// Starts the app on the game scene with timed spawning put off, so that a test decides what stands
// on the blocks, then offers a close-up camera and a way to spawn an item on a block. The tests
// check that the app came up, place items or enemies or switch on effects, and run frames to let
// the world move on before they take a screenshot. Several also check labels, materials or sizes
// in pixels. Where a test needs an effect to end, it moves the effect's end time instead of
// waiting it out.
struct PickupShot {
    sdlfront::TestApp app;
    vantor::GameController* gc = nullptr;

    // The preferences are filled in before the scene loads, and the tutorial entry is set after
    // the first-run setup so that the setup cannot overwrite it.
    PickupShot() {
        vantor::firstRunSetup(app.world().prefs());
        app.world().prefs().setInt("TutorialStep", 1);
        vantor::registerScenes(app.world());
        app.world().loadSceneNow(vantor::sceneIndex::game);
        app.frames(2);
        gc = app.world().findComponent<vantor::GameController>();
        // Both times lie far beyond any that a test reaches, so the enemies and items in a picture
        // are the ones the test spawned.
        gc->spawning.enemyNextSpawn = 1e9f;
        gc->spawning.itemSpawnNext = 1e9f;
    }
    // The camera at the game's own angle, `distance` from `target`: a close-up, so the
    // framing that follows the window lets go of it.
    void lookAt(Vec3 target, float distance) {
        engine::Object* eye = app.world().findByName("Main Camera");
        // Framing would set the camera again, so it stays off until a test turns it back on, as
        // the nuke test does for its blast.
        if (auto* framing = eye->get<vantor::gameCamera::Framing>()) framing->setEnabled(false);
        vantor::gameCamera::Pose pose = vantor::gameCamera::poseFor(app.width(), app.height());
        eye->transform().setRotation(pose.rotation);
        // Stepping back from the target against the view direction puts the target in the middle
        // of the picture: with a distance of 4 it lies 4 units straight ahead.
        eye->transform().setPosition(target - pose.rotation.forward() * distance);
    }
    engine::Object& item(ItemKind kind, int block) {
        const vantor::GameSceneWiring& s = gc->scene;
        // The table is indexed by the numeric value of the kind, so its order must follow
        // ItemKind. Entry 0 is null and would be dereferenced like the rest, so a kind with value
        // 0 must not be passed in.
        const engine::TemplateRef* slots[] = {nullptr,    &s.multiplierObj, &s.rapidFire,
                                              &s.nukeObj, &s.freezeObj,     &s.goldCoinsObj,
                                              &s.invObj,  &s.weaponBox};
        const engine::TemplateRef& tmpl = *slots[static_cast<int>(kind)];
        auto place = vantor::spawnRules::itemPlacement(kind);
        Vec3 c = vantor::playfield::blockCentre(block);
        // The kind decides the sideways shift and the height, the block gives only x and z, and
        // the template gives the turn.
        return app.world().spawn(*tmpl, {c.x + place.xShift, place.height, c.z}, tmpl->rotation);
    }
};

TEST(PickupRender, EachItemOnABlock) {
    for (ItemKind kind :
         {ItemKind::doublePoints, ItemKind::rapidFire, ItemKind::nuke, ItemKind::freeze,
          ItemKind::goldCoins, ItemKind::invincibility, ItemKind::weaponBox}) {
        // A new game for each kind keeps the items already pictured out of the next picture.
        PickupShot shot;
        ASSERT_TRUE(shot.app.ok()) << shot.app.error();
        shot.item(kind, 8);
        shot.app.frames(20);
        shot.lookAt(vantor::playfield::blockCentre(8) + Vec3{0, 0.7f, 0}, 4);
        shot.app.frames(1);
        std::string file = std::string("item-") + vantor::spawnRules::itemName(kind) + ".png";
        EXPECT_TRUE(shot.app.screenshot(screenshotDir() / file));
    }
}

// In the game's own framing on a phone, every item on a block is large enough to tell apart:
// its drawn mesh spans at least 28 pixels across or up.
TEST(PickupRender, ItemsAreLargeEnoughToTellApartOnAPhone) {
    // One game serves all the kinds here, and the camera is left where the game puts it, since a
    // close-up would make the sizes meaningless.
    PickupShot shot;
    ASSERT_TRUE(shot.app.ok()) << shot.app.error();
    for (ItemKind kind :
         {ItemKind::doublePoints, ItemKind::rapidFire, ItemKind::nuke, ItemKind::freeze,
          ItemKind::goldCoins, ItemKind::invincibility, ItemKind::weaponBox}) {
        SCOPED_TRACE(vantor::spawnRules::itemName(kind));
        engine::Object& item = shot.item(kind, 8);
        shot.app.frames(1);
        const auto* renderer = item.get<engine::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh);
        // The limits start inside out, so the first vertex replaces all four of them.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const engine::Vertex& v : renderer->mesh->vertices) {
            engine::Vec2 p;
            // Each vertex goes from mesh space through the item's transform to the window, so the
            // box measured is that of the item as it is turned and scaled on the block. A vertex
            // that cannot be projected ends the test.
            ASSERT_TRUE(shot.app.project(item.transform().transformPoint(v.position), p));
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // The longer side counts: 30 by 12 pixels passes, 27 by 27 does not.
        EXPECT_GE(std::max(maxX - minX, maxY - minY), 28.0f);
        // The item is removed and a frame is run so that the next one has block 8 to itself.
        item.destroy();
        shot.app.frames(1);
    }
}

// A coloured block shows its points over itself for a moment: "+50", "+100" while double
// points runs.
TEST(PickupRender, AColouredBlockShowsItsPointsOverIt) {
    PickupShot shot;
    ASSERT_TRUE(shot.app.ok()) << shot.app.error();
    engine::World& world = shot.app.world();
    // The labels showing now (the start block's own points have gone by then).
    auto showing = [&] {
        std::vector<engine::Object*> out;
        // The labels are looked up by number on each call, so the list is in number order and
        // leaves out those that are inactive.
        for (int n = 1; n <= 6; ++n)
            if (engine::Object* o = world.findByName("Points " + std::to_string(n));
                o && o->activeSelf())
                out.push_back(o);
        return out;
    };
    shot.app.frames(60);
    ASSERT_TRUE(showing().empty());

    // counter takes the block's number less one, whereas blockCentre below takes the number
    // itself.
    shot.gc->counter(7);  // block 8
    shot.app.frames(1);
    ASSERT_EQ(showing().size(), 1u);
    engine::Object& first = *showing()[0];
    EXPECT_EQ(first.get<engine::Text>()->text, "+50");
    engine::Vec2 block;
    Vec3 top = vantor::playfield::blockCentre(8);
    top.y = vantor::playfield::blockTop;
    ASSERT_TRUE(shot.app.project(top, block));
    engine::Rect r = first.get<engine::UiRect>()->pixelRect(shot.app.width(), shot.app.height());
    // The label's middle may be up to 10 pixels off sideways and must lie less than 80 pixels
    // above the block's top: with the top at y 400, a middle at 440 passes, while 400 and 480 both
    // fail.
    EXPECT_NEAR(r.x + r.width / 2, block.x, 10);
    EXPECT_GT(r.y + r.height / 2, block.y);
    EXPECT_LT(r.y + r.height / 2, block.y + 80);

    // The multiplier comes on before the second block is counted, while the first label is still
    // up, so the two labels on screen carry different amounts.
    shot.gc->activateMultiplier();
    shot.app.frames(1);
    shot.gc->counter(3);  // block 4
    shot.app.frames(6);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "points-over-blocks.png"));
    ASSERT_EQ(showing().size(), 2u);
    // Index 1 is the newer label only because it has the higher number of the two.
    EXPECT_EQ(showing()[1]->get<engine::Text>()->text, "+100");
    shot.app.frames(60);
    EXPECT_TRUE(showing().empty());
}

TEST(PickupRender, AllItemsInTheGame) {
    PickupShot shot;
    ASSERT_TRUE(shot.app.ok()) << shot.app.error();
    // The kinds fill blocks 4 to 10 in the order listed, so double points land on 4 and the weapon
    // box on 10.
    int block = 4;
    for (ItemKind kind :
         {ItemKind::doublePoints, ItemKind::rapidFire, ItemKind::nuke, ItemKind::freeze,
          ItemKind::goldCoins, ItemKind::invincibility, ItemKind::weaponBox})
        shot.item(kind, block++);
    shot.app.frames(20);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "items-in-game.png"));
}

TEST(PickupRender, TheNukeInFlightAndItsBlast) {
    PickupShot shot;
    ASSERT_TRUE(shot.app.ok()) << shot.app.error();
    // On the character's block: the touch sends it up at once.
    shot.item(ItemKind::nuke, 1);
    shot.app.frames(40);
    // Close on the nuke as it climbs; the blast below is seen from the game's own view.
    engine::Object* nuke = shot.app.world().findByName("Nuke");
    ASSERT_NE(nuke, nullptr);
    // The camera is aimed once, at where the nuke is now, and does not follow it, so the picture
    // is taken a single frame later.
    shot.lookAt(nuke->transform().position(), 4);
    shot.app.frames(1);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "nuke-flying.png"));
    engine::Object* eye = shot.app.world().findByName("Main Camera");
    if (auto* framing = eye->get<vantor::gameCamera::Framing>()) framing->setEnabled(true);
    // At most 400 frames are run, so a nuke that does not land fails the assertion below instead
    // of hanging the test.
    int waited = 0;
    while (!shot.app.world().findByName("Nuke Blast") && waited++ < 400) shot.app.frames(1);
    ASSERT_NE(shot.app.world().findByName("Nuke Blast"), nullptr) << "the nuke came down";
    shot.app.frames(12);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "nuke-blast.png"));
}

TEST(PickupRender, TheRobotWalksToItsTargetAndBlowsUp) {
    PickupShot shot;
    ASSERT_TRUE(shot.app.ok()) << shot.app.error();
    Vec3 c = vantor::playfield::blockCentre(8);
    // The robot starts on block 8, and the enemy on block 14 gives it something to walk to.
    shot.app.world().spawn(*vantor::gameScene::robotTemplate(), {c.x, 0.8f, c.z}, {});
    Vec3 e = vantor::playfield::blockCentre(14);
    shot.app.world().spawn(*shot.gc->scene.enemy1, {e.x, 0.8f, e.z},
                           shot.gc->object().transform().rotation());
    shot.app.frames(30);
    shot.lookAt(c + Vec3{1, 0.5f, -1}, 7);
    shot.app.frames(1);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "robot-walking.png"));
    int waited = 0;
    while (!shot.app.world().findByName("Robot Blast") && waited++ < 600) shot.app.frames(1);
    engine::Object* blast = shot.app.world().findByName("Robot Blast");
    ASSERT_NE(blast, nullptr) << "the robot blew up";
    // The blast's own position is used because the place where the robot's walk ends is not fixed
    // by the test.
    shot.lookAt(blast->transform().position() + Vec3{0, 0.3f, 0}, 6);
    shot.app.frames(6);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "robot-blast.png"));
}

// All four labels while the effects run, then double points in its last seconds, caught with
// its label blinked off while the other three stay.
TEST(PickupRender, TheFourEffectLabelsAndABlink) {
    PickupShot shot;
    ASSERT_TRUE(shot.app.ok()) << shot.app.error();
    vantor::GameController& gc = *shot.gc;
    gc.activateMultiplier();
    gc.activateInvincibility();
    gc.activateRapidFire();
    gc.activateFreeze();
    shot.app.frames(10);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "effects-labels.png"));
    // Only this effect's end is moved, to 2.5 seconds from now, which puts it in its blinking
    // phase while the other three run on.
    gc.powerUps[vantor::TimedEffect::Multiplier].endTime = shot.app.world().now() + 2.5f;
    engine::Object& label = gc.labels.multiplierText->object();
    // The loop stops at the first frame with the label off, so the screenshot catches the blink,
    // and it gives up after 120 frames.
    int waited = 0;
    while (label.activeSelf() && waited++ < 120) shot.app.frames(1);
    ASSERT_FALSE(label.activeSelf()) << "the label blinked off";
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "effects-blink.png"));
}

TEST(PickupRender, TheInvincibleCharacterAndAfter) {
    PickupShot shot;
    ASSERT_TRUE(shot.app.ok()) << shot.app.error();
    vantor::GameController& gc = *shot.gc;
    gc.activateInvincibility();
    shot.app.frames(10);
    Vec3 at = gc.scene.player->transform().position();
    shot.lookAt(at + Vec3{0, 0.3f, 0}, 4);
    shot.app.frames(1);
    // The material itself is compared, not a colour on the screen, so the check does not depend on
    // the light.
    EXPECT_EQ(gc.scene.playerObjectController->MeshRenderer->sharedMaterial(), gc.scene.buffColor);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "invincible-character.png"));
    // With its end set to the present moment the effect is over at once, and the game has two
    // frames to put the character's own material back.
    gc.powerUps[vantor::TimedEffect::Invincible].endTime = shot.app.world().now();
    shot.app.frames(2);
    EXPECT_EQ(gc.scene.playerObjectController->MeshRenderer->sharedMaterial(), gc.scene.playerMat);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "invincible-character-after.png"));
}

// A plain, a golden and a slowed enemy under the ice, then after the thaw in their own looks.
TEST(PickupRender, FrozenEnemiesAndTheirThaw) {
    PickupShot shot;
    ASSERT_TRUE(shot.app.ok()) << shot.app.error();
    vantor::GameController& gc = *shot.gc;
    // A null entry leaves the enemy in the material its template gave it.
    const engine::MaterialRef looks[] = {nullptr, gc.scene.buffColor, gc.scene.slowedColor};
    // Off the line of the character's shots (down-left from block 1).
    const int blocks[] = {8, 9, 13};
    for (int i = 0; i < 3; ++i) {
        const engine::MaterialRef& look = looks[i];
        Vec3 c = vantor::playfield::blockCentre(blocks[i]);
        engine::Object& e = shot.app.world().spawn(*gc.scene.enemy1, {c.x, 0.8f, c.z},
                                                   gc.object().transform().rotation());
        // The look is put on before the freeze, so the second picture shows whether the thaw
        // brings it back.
        if (look) e.get<engine::MeshRenderer>()->setSharedMaterial(look);
        // An enemy spawned by hand is entered in the roster by the test itself, before the freeze
        // begins.
        gc.roster.add(e, e.get<vantor::enemyController>());
    }
    shot.app.frames(2);
    gc.activateFreeze();
    shot.app.frames(10);
    shot.lookAt(vantor::playfield::blockCentre(13) + Vec3{0, 0.7f, 0.5f}, 8);
    shot.app.frames(1);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "enemies-frozen.png"));
    gc.powerUps[vantor::TimedEffect::Freeze].endTime = shot.app.world().now();
    shot.app.frames(2);
    EXPECT_TRUE(shot.app.screenshot(screenshotDir() / "enemies-thawed.png"));
}

}  // namespace
