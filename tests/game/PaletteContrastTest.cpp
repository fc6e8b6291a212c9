// The endless mode's palette reads at a glance: each level's two colours, and each level against
// the one before, differ clearly, and a block coloured twice stands apart from one coloured once.

#include <gtest/gtest.h>

#include <cstddef>

#include "game/actors/BlockController.h"
#include "game/scenes/GamePalette.h"
#include "tests/support/ColourDifference.h"

namespace {

using testsupport::ciede2000;
using testsupport::colourDifference;
using testsupport::Lab;
using testsupport::labFromSrgb;

// Published reference pairs for CIEDE2000, including the hue-wrap and grey cases.
TEST(ColourDifference, MatchesTheReferencePairs) {
    struct Case {
        Lab one, two;
        double difference;
    };
    const Case cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Case& c : cases) EXPECT_NEAR(ciede2000(c.one, c.two), c.difference, 1e-4);
    EXPECT_NEAR(labFromSrgb(engine::Color::white()).L, 100, 1e-3);
}

TEST(Palette, NeighboursDifferByFortyWithAlternatingLightness) {
    const auto palette = vantor::gamePalette::blockPalette();
    const std::size_t n = palette.size();
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Color& here = palette[i];
        const engine::Color& next = palette[(i + 1) % n];
        const engine::Color& after = palette[(i + 2) % n];
        SCOPED_TRACE(i);
        EXPECT_GE(colourDifference(here, next), 40);
        // Lighter, darker, lighter...: the step to the next entry and the step after it go in
        // opposite directions of lightness.
        double step = labFromSrgb(next).L - labFromSrgb(here).L;
        double stepAfter = labFromSrgb(after).L - labFromSrgb(next).L;
        EXPECT_LT(step * stepAfter, 0);
    }
}

TEST(Palette, TheSecondColouringIsLighterAndStandsApart) {
    for (const engine::Color& colour : vantor::gamePalette::blockPalette()) {
        engine::Color second = vantor::BlockController::MakeColor(colour, true);
        SCOPED_TRACE(colour.r);
        EXPECT_GE(colourDifference(colour, second), 25);
        EXPECT_GT(labFromSrgb(second).L, labFromSrgb(colour).L);
    }
}

}  // namespace
