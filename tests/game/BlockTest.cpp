/*
 * Follows a block's colour and the game's progress record as the character lands on it, leaves and
 * lands again. Most tests start from a board cleared to one known state, move the character by
 * hand and then read back the displayed colour, the touch flags, the score and the counts. A
 * second colouring depends on the level and on having left the block, so the order of landing, gap
 * and landing matters. The last test covers the simpler changeColor component on a block of its
 * own.
 */
#include <gtest/gtest.h>

#include "game/actors/changeColor.h"
#include "tests/game/ActorTestScene.h"

namespace actortest {
namespace {

using engine::Color;
using vantor::BlockController;

// Differs from kTouched in all four channels, so expectColor cannot mistake one for the other.
constexpr Color kUntouched{0.1f, 0.2f, 0.3f, 1};
constexpr Color kTouched{0.85f, 0.9f, 0.2f, 0.5f};
// Between blocks 2 and 3: over no block.
constexpr Vec3 kGap{0, 0.5f, 2};

// The character is moved by hand onto blocks and off them again; trigger contacts follow in
// the next step.
struct BlockScene {
    ActorScene s{{.startBlock = 5}};
    BlockScene() {
        // The character starts on block 5, so it is moved away before anything is cleared.
        // Clearing first would leave it in contact with a block that is meant to be untouched.
        place(kGap);
        for (int n = 1; n <= 15; ++n) {
            s.block(n).resetToLevelColor();
            s.block(n).SetStartingColor(kUntouched);
            s.block(n).nextLevelColor = kTouched;
            // SetStartingColor only stores the level colour and resetToLevelColor shows the one
            // stored before it, so this call is what makes kUntouched visible.
            s.block(n).SetBlockColor(kUntouched);
        }
        // With progress back at zero the tests can expect exact totals, such as a score of 50
        // after one landing.
        s.gc->progress.touched.fill(false);
        s.gc->progress.numTouched = 0;
        s.gc->progress.score = 0;
    }
    void place(Vec3 p) {
        s.character->transform().setPosition(p);
        s.steps(2);
    }
    // Uses the same height as the gap, so only x and z decide which block is touched. Landing on
    // the block the character already stands on makes no new contact; a second one needs
    // place(kGap) in between.
    void land(int n) {
        Vec3 c = vantor::playfield::blockCentre(n);
        place({c.x, 0.5f, c.z});
    }
};

// Lighter shades are the result of float arithmetic, so the channels are compared within a small
// tolerance.
void expectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(Block, FirstLandingColoursItAndCountsOnce) {
    BlockScene b;
    b.land(8);
    BlockController& block = b.s.block(8);
    expectColor(block.displayedColor(), kTouched);
    EXPECT_TRUE(block.touchedOnce);
    // Landing alone does not open the block for a second touch. The flag turns true when the
    // character leaves, as checked after the move to the gap.
    EXPECT_FALSE(block.canTouchTwice);
    // The array counts from 0, so block 8 is entry 7.
    EXPECT_TRUE(b.s.gc->progress.touched[7]);
    EXPECT_EQ(b.s.gc->progress.numTouched, 1);
    EXPECT_EQ(b.s.gc->progress.score, 50);
    b.place(kGap);
    EXPECT_TRUE(block.canTouchTwice);
    expectColor(b.s.block(9).displayedColor(), kUntouched);
}

struct SecondCase {
    int level;
    bool coloursAgain;
};

class SecondColouring : public ::testing::TestWithParam<SecondCase> {};

// From level 10 a block that the character has left is coloured again, lighter, and scores
// 100; below level 10 the landing does nothing.
TEST_P(SecondColouring, ByLevel) {
    const SecondCase& c = GetParam();
    BlockScene b;
    b.s.gc->progress.level = c.level;
    b.land(8);
    b.place(kGap);
    b.land(8);
    BlockController& block = b.s.block(8);
    if (c.coloursAgain) {
        // Red goes to 0.85 + 0.7 * 0.15 = 0.955, green to 0.9 + 0.7 * 0.1 = 0.97, blue to 0.2 +
        // 0.7 * 0.8 = 0.76 and opacity to 0.5 + 0.1 = 0.6. The score is 50 for the first landing
        // plus 100 for this one.
        expectColor(block.displayedColor(), {0.955f, 0.97f, 0.76f, 0.6f});
        EXPECT_EQ(b.s.gc->progress.score, 150);
        EXPECT_EQ(b.s.gc->progress.numTouched, 2);
    } else {
        expectColor(block.displayedColor(), kTouched);
        EXPECT_EQ(b.s.gc->progress.score, 50);
        EXPECT_EQ(b.s.gc->progress.numTouched, 1);
    }
}

// Levels 9 and 10 sit on either side of the threshold.
INSTANTIATE_TEST_SUITE_P(Levels, SecondColouring,
                         ::testing::Values(SecondCase{1, false}, SecondCase{9, false},
                                           SecondCase{10, true}, SecondCase{12, true}));

TEST(Block, SecondColouringNeedsTheCharacterToHaveLeft) {
    BlockScene b;
    b.s.gc->progress.level = 10;
    b.land(8);
    b.land(8);  // still standing on it: no new contact
    EXPECT_EQ(b.s.gc->progress.numTouched, 1);
    expectColor(b.s.block(8).displayedColor(), kTouched);
}

TEST(Block, LaterLandingsRepeatTheLightShadeButScoreOnce) {
    BlockScene b;
    b.s.gc->progress.level = 10;
    // Read beforehand so that only the touches made below count, whatever the setup has already
    // added.
    int touchesBefore = b.s.world.prefs().getInt(vantor::keys::ACH_TouchVal);
    for (int i = 0; i < 3; ++i) {
        b.land(8);
        b.place(kGap);
    }
    EXPECT_EQ(b.s.gc->progress.score, 150);
    EXPECT_EQ(b.s.gc->progress.numTouched, 2);
    // The stored touch count rises on all three landings, while the score and numTouched stop
    // after the second.
    EXPECT_EQ(b.s.world.prefs().getInt(vantor::keys::ACH_TouchVal) - touchesBefore, 3);
    expectColor(b.s.block(8).displayedColor(), {0.955f, 0.97f, 0.76f, 0.6f});
}

struct ShadeCase {
    Color touched, lighter;
};

class LighterShade : public ::testing::TestWithParam<ShadeCase> {};

// Each colour channel moves 70% of the way to white; an opacity below 0.9 is raised by 0.1, one
// of 0.9 or more stays.
TEST_P(LighterShade, OfTheTouchedColour) {
    BlockScene b;
    b.s.gc->progress.level = 10;
    b.s.block(8).nextLevelColor = GetParam().touched;
    b.land(8);
    b.place(kGap);
    b.land(8);
    expectColor(b.s.block(8).displayedColor(), GetParam().lighter);
}

// In the second row 0.89 becomes 0.89 + 0.7 * 0.11 = 0.967, and a channel already at 1 stays
// there. The last row holds the limit for opacity: exactly 0.9 is not raised.
INSTANTIATE_TEST_SUITE_P(
    Components, LighterShade,
    ::testing::Values(ShadeCase{{0.85f, 0.9f, 0.2f, 0.5f}, {0.955f, 0.97f, 0.76f, 0.6f}},
                      ShadeCase{{0.95f, 1, 0.89f, 1}, {0.985f, 1, 0.967f, 1}},
                      ShadeCase{{0, 0, 0, 0}, {0.7f, 0.7f, 0.7f, 0.1f}},
                      ShadeCase{{0.5f, 0.5f, 0.5f, 0.9f}, {0.85f, 0.85f, 0.85f, 0.9f}}));

TEST(Block, ColouringEndsItsRainbow) {
    BlockScene b;
    b.s.block(8).resetTouchedForRainbow();
    EXPECT_TRUE(b.s.block(8).colorChanging);
    b.land(8);
    EXPECT_FALSE(b.s.block(8).colorChanging);
    expectColor(b.s.block(8).displayedColor(), kTouched);
}

TEST(Block, ColouringOneNeverColoursAnotherSharingItsSceneMaterial) {
    BlockScene b;
    engine::MaterialRef shared = b.s.blocks[0]->get<engine::MeshRenderer>()->sharedMaterial();
    ASSERT_NE(shared, b.s.blocks[1]->get<engine::MeshRenderer>()->sharedMaterial());
    b.land(8);
    expectColor(b.s.block(8).displayedColor(), kTouched);
    expectColor(b.s.block(7).displayedColor(), kUntouched);
    // Entry 6 is block 7. Its renderer's material is checked as well as the colour it reports, so
    // a write to a material that both blocks draw with would show up.
    expectColor(b.s.blocks[6]->get<engine::MeshRenderer>()->sharedMaterial()->color, kUntouched);
    EXPECT_EQ(b.s.blocks[7]->get<engine::MeshRenderer>()->sharedMaterial(),
              b.s.block(8).material());
}

TEST(Block, ColourOperationsOfTheGameController) {
    BlockScene b;
    BlockController& block = b.s.block(4);
    // Three distinct colours, so each check can tell which of the stored colours was moved or
    // shown.
    Color a{1, 0, 0, 1}, c{0, 1, 0, 1}, d{0, 0, 1, 1};
    block.SetStartingColor(a);
    EXPECT_EQ(block.levelColor, a);
    expectColor(block.displayedColor(), kUntouched);

    block.nextLevelColor = c;
    // Shifts the colours along: the old next colour c becomes the level colour and d takes its
    // place. The display does not follow until something else updates it.
    block.ChangeColorForLevel(d);
    EXPECT_EQ(block.levelColor, c);
    EXPECT_EQ(block.nextLevelColor, d);
    expectColor(block.displayedColor(), kUntouched);

    block.SetBlockColor(a);
    expectColor(block.displayedColor(), a);

    block.resetTouchedForRainbow();
    // The end of the rainbow brings back the level colour, which is c by now, and not the colour a
    // that was on show before it.
    block.EndRainbow();
    EXPECT_FALSE(block.colorChanging);
    expectColor(block.displayedColor(), c);

    b.land(4);
    b.place(kGap);
    ASSERT_TRUE(block.touchedOnce && block.canTouchTwice);
    // Clears both flags but leaves d, the colour of the landing, on show. resetToLevelColor below
    // clears them too and also returns the display to the level colour.
    block.resetTouched();
    EXPECT_FALSE(block.touchedOnce || block.canTouchTwice);
    expectColor(block.displayedColor(), d);

    b.land(4);
    b.place(kGap);
    block.SetStartingColor(a);
    block.resetToLevelColor();
    EXPECT_FALSE(block.touchedOnce || block.canTouchTwice);
    expectColor(block.displayedColor(), a);
}

TEST(Block, IgnoresEverythingButTheCharacter) {
    BlockScene b;
    engine::Object& probe = b.s.world.create("Probe");
    probe.setTag("Enemy");
    probe.add<engine::RigidBody>().isKinematic = true;
    probe.add<engine::BoxCollider>();
    // Over block 8, with a body and a collider of its own, so the probe does reach the block and
    // only its being something other than the character can make the difference.
    probe.transform().setPosition({-1, 0.8f, 0});
    b.s.steps(2);
    EXPECT_FALSE(b.s.block(8).touchedOnce);
    EXPECT_EQ(b.s.gc->progress.numTouched, 0);
}

// From level 10 the way back onto a block is a second colouring.
TEST(Block, HoppingThereAndBackColoursTheStartBlockTwiceFromLevel10) {
    ActorScene s({.startBlock = 2});
    s.gc->progress.level = 10;
    s.block(5).nextLevelColor = kTouched;
    ASSERT_TRUE(s.hop(HopDirection::DownRight));  // 2 -> 5
    ASSERT_TRUE(s.hop(HopDirection::DownRight));  // 5 -> 9
    ASSERT_TRUE(s.hop(HopDirection::UpLeft));     // 9 -> 5
    ASSERT_EQ(s.blockUnder(), 5);
    expectColor(s.block(5).displayedColor(), {0.955f, 0.97f, 0.76f, 0.6f});
    // The second colouring has its own record, also counted from 0, so entry 4 is block 5.
    EXPECT_TRUE(s.gc->progress.touched2[4]);
}

TEST(ChangeColor, SwapsTheMaterialWhenTheCharacterLands) {
    ActorScene s({.startBlock = 5});
    auto look = engine::makeMaterial("second", Color{0, 1, 0, 1});
    engine::Object& b = s.world.create("Plain block");
    b.transform().setPosition({-1, 0, 0});
    auto* renderer = &b.add<engine::MeshRenderer>();
    renderer->setSharedMaterial(engine::makeMaterial("first", kUntouched));
    addBlockTrigger(b);
    b.add<vantor::changeColor>().blockColor2 = look;

    engine::Object& probe = s.world.create("Probe");
    probe.setTag("Enemy");
    probe.add<engine::RigidBody>().isKinematic = true;
    probe.add<engine::BoxCollider>();
    probe.transform().setPosition({-1, 0.8f, 0});
    s.steps(2);
    // The probe has to come before the character: once the material is swapped, a wrong reaction
    // to the probe could no longer be seen.
    EXPECT_NE(renderer->sharedMaterial(), look);

    s.character->transform().setPosition({-1, 0.5f, 0});
    s.steps(2);
    EXPECT_EQ(renderer->sharedMaterial(), look);
}

}  // namespace
}  // namespace actortest
