#pragma once
// The four diagonal hop directions of the character, with their headings and the cell step
// each hop makes. A heading of theta degrees faces (sin theta, 0, cos theta).

#include <array>

namespace vantor {

// In the fixed order in which simultaneous inputs are resolved: the first active one wins.
enum class HopDirection { UpRight, DownLeft, UpLeft, DownRight };

inline constexpr std::array<HopDirection, 4> kHopOrder{
    HopDirection::UpRight, HopDirection::DownLeft, HopDirection::UpLeft, HopDirection::DownRight};

// Heading in degrees about the vertical.
constexpr float hopHeading(HopDirection d) {
    switch (d) {
        case HopDirection::UpRight:
            return 45;
        case HopDirection::DownLeft:
            return 225;
        case HopDirection::UpLeft:
            return -45;
        case HopDirection::DownRight:
            return 135;
    }
    return 225;
}

struct CellStep {
    int dx = 0, dz = 0;
};

// The cell step of one hop: one unit in x and one in z.
constexpr CellStep hopStep(HopDirection d) {
    switch (d) {
        case HopDirection::UpRight:
            return {1, 1};
        case HopDirection::DownLeft:
            return {-1, -1};
        case HopDirection::UpLeft:
            return {-1, 1};
        case HopDirection::DownRight:
            return {1, -1};
    }
    return {};
}

// The arrow key that steers each direction.
constexpr const char* hopKey(HopDirection d) {
    switch (d) {
        case HopDirection::UpRight:
            return "up";
        case HopDirection::DownLeft:
            return "down";
        case HopDirection::UpLeft:
            return "left";
        case HopDirection::DownRight:
            return "right";
    }
    return "";
}

}  // namespace vantor
