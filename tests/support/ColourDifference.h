/*
 * Reduces two colours to one number that is 0 for equal colours and grows as they look less alike.
 * colourDifference() is the entry point: each colour goes through labFromSrgb(), then ciede2000()
 * compares the pair. The functions keep no state, and swapping the two colours gives the same
 * result.
 */
#pragma once
// Perceived colour difference for tests: sRGB to CIELAB (D65) and the CIEDE2000 formula.

#include <cmath>

#include "engine/Math.h"

namespace testsupport {

struct Lab {
    double L, a, b;
};

// Expects a channel from 0 to 1; 0.5, for example, gives about 0.214.
inline double linearFromSrgb(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline Lab labFromSrgb(const engine::Color& colour) {
    double r = linearFromSrgb(colour.r), g = linearFromSrgb(colour.g), b = linearFromSrgb(colour.b);
    // The divisors for x and z are the sums of their rows, so white comes out as about 1 in all
    // three: L near 100, a and b near 0.
    double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) {
        // Near black a straight line replaces the cube root; the two meet at 216 / 24389, where
        // both give 6 / 29.
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline double degrees(double radians) {
    return radians * 180 / 3.14159265358979323846;
}
inline double radians(double degrees) {
    return degrees * 3.14159265358979323846 / 180;
}

// CIEDE2000 with kL = kC = kH = 1.
inline double ciede2000(const Lab& one, const Lab& two) {
    double c1 = std::hypot(one.a, one.b), c2 = std::hypot(two.a, two.b);
    double cMean7 = std::pow((c1 + c2) / 2, 7);
    double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    double a1 = (1 + g) * one.a, a2 = (1 + g) * two.a;
    double cp1 = std::hypot(a1, one.b), cp2 = std::hypot(a2, two.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    double h1 = hue(one.b, a1), h2 = hue(two.b, a2);
    // A colour without chroma has no hue and hue() gives it 0. The hue difference is then dropped,
    // and h1 + h2 is simply the other colour's hue.
    bool grey = cp1 * cp2 == 0;

    double dL = two.L - one.L, dC = cp2 - cp1;
    double dh = grey ? 0 : h2 - h1;
    // Takes the short way round the circle: from 350 to 10 the difference is -340, which becomes
    // 20.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
    double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));

    double lMean = (one.L + two.L) / 2, cpMean = (cp1 + cp2) / 2;
    double hMean = h1 + h2;
    if (!grey) {
        // Hues more than 180 apart are averaged across 0: 350 and 20 give (370 - 360) / 2 = 5, not
        // 185.
        if (std::fabs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    double t = 1 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean)) +
               0.32 * std::cos(radians(3 * hMean + 6)) - 0.20 * std::cos(radians(4 * hMean - 63));
    double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    double cpMean7 = std::pow(cpMean, 7);
    double rC = 2 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7)));
    double sL = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    double sC = 1 + 0.045 * cpMean, sH = 1 + 0.015 * cpMean * t;
    double rT = -std::sin(radians(2 * dTheta)) * rC;
    double l = dL / sL, c = dC / sC, h = dH / sH;
    // rT lies between -1.74 and 0, so its term cannot outweigh c * c + h * h and the sum under the
    // root does not go negative.
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

inline double colourDifference(const engine::Color& one, const engine::Color& two) {
    return ciede2000(labFromSrgb(one), labFromSrgb(two));
}

}  // namespace testsupport
