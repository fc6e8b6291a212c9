#pragma once
// The physics' broad phase. A few boxes (kMostSwept or fewer, as in a typical scene) are
// swept along x: sorted by their left edge, starting from the last call's order, which the
// boxes' small moves barely change, each is tested against those that start before it ends.
// More boxes go on a uniform grid on the ground plane (x, z), laid over the bounds of this
// step's colliders with cells about the size of a typical collider, so a step costs about as
// much as the number of colliders. Each collider goes into every cell its box covers; a pair is
// reported only from the first cell the two share, so it comes out once. Boxes with non-finite
// bounds, or covering more than a few dozen cells, are kept aside and tested against every
// other box instead.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Collider.h"

namespace engine {

class BroadPhase {
public:
    struct Item {
        Aabb box;
        std::uint32_t index;  // the caller's own number for the box
        bool moving;          // two boxes that are both still never meet
    };
    struct Pair {
        std::uint32_t first, second;  // caller's indices
    };

    // Every pair of items whose boxes overlap or touch and of which at least one is moving,
    // each once, in no particular order. The returned list lives until the next call.
    std::span<const Pair> findPairs(const std::vector<Item>& items);

    // The most items that are swept instead of laid on the grid.
    static constexpr std::size_t kMostSwept = 96;

private:
    // An item on the grid, with its box beside the cells it covers for a compact walk.
    struct Placed {
        Aabb box;
        std::uint32_t index;  // the caller's
        std::int32_t x0, z0;  // the first cell it covers
        std::int32_t x1, z1;  // the last
        bool moving;
    };

    // An item on the sweep: where its box starts along x, and its place in the caller's list.
    struct Swept {
        float minX;
        std::uint32_t item;
    };

    // Writes the pairs to the front of pairs_; returns how many.
    std::size_t sweep(const std::vector<Item>& items);
    bool layOut(const std::vector<Item>& items);
    void fillCells();
    void pairWithinCells();
    void pairWide(const std::vector<Item>& items);

    float originX_ = 0, originZ_ = 0, inverseCell_ = 1;
    std::int32_t columns_ = 0, rows_ = 0;
    std::vector<Placed> placed_;              // items on the grid
    std::vector<std::uint32_t> wide_;         // items off the grid (indices into items)
    std::vector<std::uint32_t> cellStart_;    // per cell, into cellEntries_; one past the end last
    std::vector<std::uint32_t> cellEntries_;  // indices into placed_, grouped by cell
    std::vector<Swept> swept_;                // the last sweep's order
    std::vector<Item> sorted_;                // the items in that order
    std::vector<Pair> pairs_;
};

}  // namespace engine
