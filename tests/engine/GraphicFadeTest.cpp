/*
 * Checks how a Graphic fades its tint, first by calling advanceFade by hand and then through a
 * World's frames. A fade starts from the current tint and moves in a straight line to its target;
 * each advance passes real and game seconds, and the fade uses one of them.
 */
#include <gtest/gtest.h>

#include "engine/Image.h"
#include "engine/World.h"

namespace engine {
namespace {

// Compares within 1e-5 per channel, since the fade steps are float arithmetic.
void expectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(GraphicFade, ZeroSecondsSetsTheTintAtOnce) {
    Graphic g;
    g.crossFadeColor({0, 0.5f, 1, 0.25f}, 0);
    expectColor(g.tint(), {0, 0.5f, 1, 0.25f});
    EXPECT_FALSE(g.fading());
    // Only alpha changes; the red, green and blue set above must survive.
    g.crossFadeAlpha(1, 0);
    expectColor(g.tint(), {0, 0.5f, 1, 1});
}

TEST(GraphicFade, RunsLinearlyAndLandsExactlyOnTheTarget) {
    Graphic g;
    g.color = {0.5f, 1, 1, 1};
    g.crossFadeColor({1, 1, 1, 0}, 2);
    EXPECT_TRUE(g.fading());
    // A quarter of the 2 s has passed, so alpha is 1 - 0.25 = 0.75; the next full second brings it
    // to 0.25.
    g.advanceFade(0.5f, 0.5f);
    expectColor(g.tint(), {1, 1, 1, 0.75f});
    g.advanceFade(1.0f, 1.0f);
    expectColor(g.tint(), {1, 1, 1, 0.25f});
    // The shown colour is color times tint per channel: red 0.5 * 1, alpha 1 * 0.25.
    expectColor(g.displayedColor(), {0.5f, 1, 1, 0.25f});
    g.advanceFade(5.0f, 5.0f);  // overshoot
    expectColor(g.tint(), {1, 1, 1, 0});
    EXPECT_FALSE(g.fading());
}

TEST(GraphicFade, AlphaFadeKeepsTheColourAndANewFadeStartsFromWhereTheOldOneWas) {
    Graphic g;
    g.crossFadeColor({0, 0, 0, 1}, 1);
    g.advanceFade(0.5f, 0.5f);  // half way to black
    // The tint is now mid grey with alpha 1. The new fade drops the old run to black and holds the
    // grey.
    g.crossFadeAlpha(0, 1);
    g.advanceFade(0.5f, 0.5f);
    expectColor(g.tint(), {0.5f, 0.5f, 0.5f, 0.5f});
    g.advanceFade(0.5f, 0.5f);
    expectColor(g.tint(), {0.5f, 0.5f, 0.5f, 0});
}

TEST(GraphicFade, PicksRealOrGameTimeAsAsked) {
    Graphic real, game;
    real.crossFadeAlpha(0, 1);
    game.crossFadeAlpha(0, 1, /*ignoreTimeScale=*/false);
    real.advanceFade(0.5f, 0);
    game.advanceFade(0.5f, 0);
    EXPECT_FLOAT_EQ(real.tint().a, 0.5f);
    EXPECT_FLOAT_EQ(game.tint().a, 1);
    game.advanceFade(0, 0.25f);
    EXPECT_FLOAT_EQ(game.tint().a, 0.75f);
}

TEST(GraphicFade, TheWorldAdvancesFadesInRealTimeWhilePaused) {
    World world;
    Image* real = nullptr;
    Image* game = nullptr;
    world.create("real", [&](Object& o) { real = &o.add<Image>(); });
    world.create("game", [&](Object& o) { game = &o.add<Image>(); });
    world.frame(0.02);
    world.setTimeScale(0);
    real->crossFadeColor({1, 1, 1, 0}, 1);
    game->crossFadeColor({1, 1, 1, 0}, 1, false);
    // 25 frames of 0.02 s are 0.5 s of real time, half the fade, while game time stands still.
    for (int i = 0; i < 25; ++i) world.frame(0.02);
    EXPECT_NEAR(real->tint().a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(game->tint().a, 1);
    world.setTimeScale(1);
    // 1.2 s is more than either fade still needs.
    for (int i = 0; i < 60; ++i) world.frame(0.02);
    EXPECT_FLOAT_EQ(real->tint().a, 0);
    EXPECT_FLOAT_EQ(game->tint().a, 0);
}

}  // namespace
}  // namespace engine
